# zarnek_add_vst3_plugin(<target>
#   BUNDLE_NAME <name> VENDOR <vendor> VERSION <x.y.z>
#   [URL <url>] [EMAIL <email>] [BUNDLE_IDENTIFIER <reverse-dns>]
#   SOURCES <files...>)
#
# Makes the MODULE library <target> from SOURCES (one of which expands
# ZARNEK_MODULE) and lays it out as the VST 3 bundle <name>.vst3 at the top of
# the build folder:
#   Linux  <name>.vst3/Contents/<processor>-linux/<name>.so
#   macOS  <name>.vst3/Contents/MacOS/<name> and Contents/Info.plist
#   Windows <name>.vst3/Contents/<processor>-win/<name>.vst3 (a DLL)
# Only the module's entry points are exported, and the module needs nothing at
# run time beyond the C runtime. The name, vendor, URL, e-mail and version
# reach the entry code as the definitions ZARNEK_BUNDLE_NAME, ZARNEK_VENDOR,
# ZARNEK_URL, ZARNEK_EMAIL and ZARNEK_VERSION. After each link the built module
# is loaded by zarnek-moduleinfo (through the emulator when cross-compiling),
# which writes what its factory reports into
# Contents/Resources/moduleinfo.json.
#
# The target's properties ZARNEK_BUNDLE_DIR and ZARNEK_MODULE_INFO name the
# bundle folder and its moduleinfo.json.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/ZarnekPluginArguments.cmake)

# The linker's export lists sit beside this file once installed; the source
# tree keeps them with the entry points.
if(NOT DEFINED ZARNEK_LINK_FILES_DIR)
  set(ZARNEK_LINK_FILES_DIR ${CMAKE_CURRENT_LIST_DIR})
endif()

# The folder of a bundle that holds its module binary: <Name>.vst3/Contents/<this>/.
if(APPLE)
  set(ZARNEK_BUNDLE_BINARY_FOLDER MacOS)
elseif(WIN32)
  set(ZARNEK_BUNDLE_BINARY_FOLDER ${CMAKE_SYSTEM_PROCESSOR}-win)
else()
  set(ZARNEK_BUNDLE_BINARY_FOLDER ${CMAKE_SYSTEM_PROCESSOR}-linux)
endif()

# "<vendor>.<bundle name>" with every character a bundle identifier may not
# hold replaced by "-".
function(_zarnek_default_identifier out vendor name)
  string(TOLOWER "${vendor}" vendor)
  string(REGEX REPLACE "[^A-Za-z0-9-]" "-" vendor "${vendor}")
  string(REGEX REPLACE "[^A-Za-z0-9-]" "-" name "${name}")
  set(${out} "${vendor}.${name}" PARENT_SCOPE)
endfunction()

function(_zarnek_write_info_plist bundle name identifier version)
  file(WRITE ${bundle}/Contents/Info.plist
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
  <key>CFBundleDevelopmentRegion</key><string>English</string>
  <key>CFBundleExecutable</key><string>${name}</string>
  <key>CFBundleIdentifier</key><string>${identifier}</string>
  <key>CFBundleName</key><string>${name}</string>
  <key>CFBundlePackageType</key><string>BNDL</string>
  <key>CFBundleSignature</key><string>????</string>
  <key>CFBundleVersion</key><string>${version}</string>
  <key>CFBundleShortVersionString</key><string>${version}</string>
</dict>
</plist>
")
endfunction()

# An ELF module that exports only what the version script names: the script
# also hides the C++ runtime's symbols and the template instances the headers
# mark visible, and the runtime is linked in, so the module needs nothing at
# run time beyond the C runtime.
function(_zarnek_export_only target version_script)
  target_link_options(${target} PRIVATE -Wl,--version-script=${version_script}
    -Wl,--exclude-libs,ALL -Wl,--no-undefined -Wl,--wrap=__cxa_throw)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
  if(NOT ZARNEK_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

function(zarnek_add_vst3_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG ""
    "BUNDLE_NAME;VENDOR;VERSION;URL;EMAIL;BUNDLE_IDENTIFIER" "SOURCES;LINK_LIBRARIES")
  _zarnek_check_plugin_arguments(zarnek_add_vst3_plugin NOT_TAKEN LINK_LIBRARIES)
  if(DEFINED ARG_BUNDLE_IDENTIFIER AND
     NOT ARG_BUNDLE_IDENTIFIER MATCHES "^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$")
    message(FATAL_ERROR "zarnek_add_vst3_plugin: BUNDLE_IDENTIFIER \"${ARG_BUNDLE_IDENTIFIER}\" "
      "must be reverse-DNS, e.g. com.example.MyPlugin")
  endif()

  set(bundle ${CMAKE_BINARY_DIR}/${ARG_BUNDLE_NAME}.vst3)
  set(binary_dir ${bundle}/Contents/${ZARNEK_BUNDLE_BINARY_FOLDER})
  set(module_info ${bundle}/Contents/Resources/moduleinfo.json)

  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE zarnek::entry zarnek::zarnek)
  target_compile_definitions(${target} PRIVATE
    "ZARNEK_BUNDLE_NAME=\"${ARG_BUNDLE_NAME}\""
    "ZARNEK_VENDOR=\"${ARG_VENDOR}\""
    "ZARNEK_URL=\"${ARG_URL}\""
    "ZARNEK_EMAIL=\"${ARG_EMAIL}\""
    "ZARNEK_VERSION=\"${ARG_VERSION}\"")
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${ARG_BUNDLE_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${binary_dir}
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    ZARNEK_BUNDLE_DIR ${bundle}
    ZARNEK_MODULE_INFO ${module_info})

  if(APPLE)
    set_target_properties(${target} PROPERTIES SUFFIX "")
    target_link_options(${target} PRIVATE
      -Wl,-exported_symbols_list,${ZARNEK_LINK_FILES_DIR}/exports_darwin.txt)
    if(DEFINED ARG_BUNDLE_IDENTIFIER)
      set(identifier ${ARG_BUNDLE_IDENTIFIER})
    else()
      _zarnek_default_identifier(identifier "${ARG_VENDOR}" "${ARG_BUNDLE_NAME}")
    endif()
    _zarnek_write_info_plist(${bundle} "${ARG_BUNDLE_NAME}" ${identifier} ${ARG_VERSION})
  elseif(WIN32)
    # The DLL is named like the bundle; the .def file lists its only exports,
    # and -static leaves system DLLs as its only imports.
    set_target_properties(${target} PROPERTIES SUFFIX ".vst3")
    target_sources(${target} PRIVATE ${ZARNEK_LINK_FILES_DIR}/exports.def)
    target_link_options(${target} PRIVATE -static -Wl,--no-undefined -Wl,--wrap=__cxa_throw)
  else()
    _zarnek_export_only(${target} ${ZARNEK_LINK_FILES_DIR}/exports.map)
  endif()

  # moduleinfo.json from the factory of the module just linked.
  get_target_property(moduleinfo_tool zarnek::moduleinfo ALIASED_TARGET)
  if(moduleinfo_tool)
    add_dependencies(${target} ${moduleinfo_tool})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zarnek::moduleinfo>
            $<TARGET_FILE:${target}> ${module_info}
            ${ARG_BUNDLE_NAME} ${ARG_VERSION}
    COMMENT "Writing ${ARG_BUNDLE_NAME}.vst3/Contents/Resources/moduleinfo.json"
    VERBATIM)
endfunction()
