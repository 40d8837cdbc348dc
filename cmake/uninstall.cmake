# Removes what `cmake --install` wrote for Sondrel into the prefix this script
# lies in, and nothing else:
#
#   cmake -P <prefix>/share/sondrel/uninstall.cmake
#
# The install left the list of its files beside this script. The list must
# name this prefix, and every file on it must lie in this prefix or in the
# bundle folders the install chose (~/.vst3/Sondrel.vst3 and ~/.lv2/Sondrel.lv2
# for a prefix in your home folder); otherwise nothing at all is removed. Folders are removed only
# when they are the install's own (the bundle, share/sondrel, the docs folder)
# and empty.
cmake_minimum_required(VERSION 3.22)

get_filename_component(here "${CMAKE_CURRENT_LIST_DIR}" REALPATH)
get_filename_component(prefix "${here}/../.." REALPATH)
set(list_file "${here}/install-manifest.txt")
if(NOT EXISTS "${list_file}")
  message(FATAL_ERROR "${list_file} is missing: there is no Sondrel install to remove here")
endif()

# The list's lines: "prefix PATH", then "folder PATH" and "file PATH".
file(STRINGS "${list_file}" lines)
set(recorded "")
set(folders "")
set(files "")
foreach(line IN LISTS lines)
  if(line MATCHES "^prefix (/.*)$")
    set(recorded "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^folder (/.*)$")
    list(APPEND folders "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^file (/.*)$")
    list(APPEND files "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "${list_file}: unreadable line \"${line}\": nothing removed")
  endif()
endforeach()
if(recorded STREQUAL "")
  message(FATAL_ERROR "${list_file} names no prefix: nothing removed")
endif()
get_filename_component(recorded_real "${recorded}" REALPATH)
if(NOT recorded_real STREQUAL prefix)
  message(FATAL_ERROR "${list_file} lists the install into ${recorded}, not into ${prefix}: "
    "nothing removed")
endif()

# Where files may be removed: the prefix, and the bundle folder the install
# wrote (the only folder on the list outside the prefix).
# Whether `path` lies below one of `roots` (compared as text: no pattern
# characters of a path can change the answer), with no "." or ".." in it.
function(inside path roots result)
  set(${result} FALSE PARENT_SCOPE)
  if(path MATCHES "(^|/)\\.\\.?(/|$)")
    return()
  endif()
  foreach(root IN LISTS roots)
    string(LENGTH "${root}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${root}/")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
# The bundle folders an install into this prefix can have chosen: in the
# prefix, in ~/.vst3 and ~/.lv2 for a prefix in the home folder, or the folders
# given as SONDREL_VST3_DIR / SONDREL_LV2_DIR when installing, which must be
# given again here (-DSONDREL_VST3_DIR=... before -P).
set(bundles "${prefix}/lib/vst3/Sondrel.vst3" "${prefix}/lib/lv2/Sondrel.lv2")
set(home "$ENV{HOME}")
if(home AND NOT home STREQUAL "/")
  get_filename_component(home "${home}" REALPATH)
  inside("${prefix}/" "${home}" in_home)
  if(in_home OR prefix STREQUAL home)
    list(APPEND bundles "${home}/.vst3/Sondrel.vst3" "${home}/.lv2/Sondrel.lv2")
  endif()
endif()
if(SONDREL_VST3_DIR)
  get_filename_component(given "${SONDREL_VST3_DIR}" REALPATH)
  list(APPEND bundles "${given}/Sondrel.vst3")
endif()
if(SONDREL_LV2_DIR)
  get_filename_component(given "${SONDREL_LV2_DIR}" REALPATH)
  list(APPEND bundles "${given}/Sondrel.lv2")
endif()
set(allowed "${prefix}")
foreach(folder IN LISTS folders)
  inside("${folder}" "${prefix}" ok)
  if(NOT ok AND NOT folder IN_LIST bundles)
    message(FATAL_ERROR "${list_file} names the folder ${folder} outside ${prefix}; if the "
      "install put the bundle there, say so with -DSONDREL_VST3_DIR=<its folder> (or -DSONDREL_LV2_DIR): nothing removed")
  endif()
  list(APPEND allowed "${folder}")
endforeach()
foreach(path IN LISTS files)
  inside("${path}" "${allowed}" ok)
  if(NOT ok)
    message(FATAL_ERROR "${list_file} lists ${path}, which lies outside ${prefix} and the "
      "install's bundle folder: nothing removed")
  endif()
endforeach()

foreach(path IN LISTS files)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      message(FATAL_ERROR "${path} is now a folder: left as it is")
    endif()
    file(REMOVE "${path}")
    message(STATUS "Removed: ${path}")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
endforeach()
file(REMOVE "${list_file}")

# Each of the install's own folders, once nothing is left in it.
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${folder}")
    continue()
  endif()
  file(GLOB_RECURSE left "${folder}/*")
  if(left)
    message(STATUS "Kept (not empty): ${folder}")
    continue()
  endif()
  file(REMOVE_RECURSE "${folder}")
  message(STATUS "Removed: ${folder}")
endforeach()
