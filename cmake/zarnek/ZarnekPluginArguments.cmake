# The argument checks zarnek_add_vst3_plugin() and zarnek_add_lv2_plugin()
# share. Each function parses the keywords of both into ARG_*
# (cmake_parse_arguments with PARSE_ARGV) and then calls
#   _zarnek_check_plugin_arguments(<function> [NO_SPACES_IN_NAME]
#     [NOT_TAKEN <keywords of the other function>])
# which stops the configuration with a message naming the function and the
# argument at the first one that is missing, unknown or of a bad value. The
# other function's keywords are parsed too because after SOURCES they would
# otherwise pass for source files.
include_guard(GLOBAL)

# The values end up in file names, property lists, Turtle and C string
# literals: each is held to a form that is safe in all of them, and the
# factory's text fields bound the lengths (one byte of each is the
# terminator). NO_SPACES_IN_NAME refuses spaces in the bundle name, which
# becomes part of URIs.
function(_zarnek_check_plugin_arguments function)
  cmake_parse_arguments(PARSE_ARGV 1 CHECK "NO_SPACES_IN_NAME" "" "NOT_TAKEN")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${function}: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  foreach(keyword IN LISTS CHECK_NOT_TAKEN)
    list(FIND ARG_KEYWORDS_MISSING_VALUES ${keyword} without_value)
    if(DEFINED ARG_${keyword} OR without_value GREATER -1)
      message(FATAL_ERROR "${function}: unknown argument ${keyword}")
    endif()
  endforeach()
  foreach(keyword IN LISTS ARG_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${function}: ${keyword} is given without a value")
  endforeach()
  foreach(required BUNDLE_NAME VENDOR VERSION SOURCES)
    if(NOT DEFINED ARG_${required})
      message(FATAL_ERROR "${function}: ${required} is required")
    endif()
  endforeach()

  if(CHECK_NO_SPACES_IN_NAME)
    set(name_pattern "^[A-Za-z0-9][A-Za-z0-9._+-]*$")
    set(name_characters "letters, digits and . _ + -")
  else()
    set(name_pattern "^[A-Za-z0-9][A-Za-z0-9 ._+-]*$")
    set(name_characters "letters, digits, spaces and . _ + -")
  endif()
  if(NOT ARG_BUNDLE_NAME MATCHES "${name_pattern}" OR ARG_BUNDLE_NAME MATCHES "\\.\\.")
    message(FATAL_ERROR "${function}: BUNDLE_NAME \"${ARG_BUNDLE_NAME}\" must start "
      "with a letter or digit and hold only ${name_characters} (no \"..\")")
  endif()
  if(NOT ARG_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
    message(FATAL_ERROR "${function}: VERSION \"${ARG_VERSION}\" must be numbers "
      "separated by dots, e.g. 1.0.0")
  endif()
  if(ARG_VENDOR STREQUAL "")
    message(FATAL_ERROR "${function}: VENDOR must not be empty")
  endif()
  foreach(field VENDOR:63 URL:255 EMAIL:127)
    string(REPLACE ":" ";" field ${field})
    list(GET field 0 name)
    list(GET field 1 limit)
    set(value "${ARG_${name}}")
    string(LENGTH "${value}" length)
    if(length GREATER limit)
      message(FATAL_ERROR "${function}: ${name} is ${length} bytes long; "
        "the factory holds at most ${limit}")
    endif()
    if(value MATCHES "[\"\\\\<>&\t\r\n]")
      message(FATAL_ERROR "${function}: ${name} \"${value}\" must not hold "
        "quotes, backslashes, < > &, tabs or line breaks")
    endif()
  endforeach()
endfunction()
