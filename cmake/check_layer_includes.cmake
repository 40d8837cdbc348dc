# cmake -DROOT=<src folder> -DSTAMP=<file> -P check_layer_includes.cmake
# Fails when a file under ROOT includes a path containing "..": layers include
# one another only by their rooted names ("base/...", "framework/..."), which
# the include roots of the build allow or refuse.
file(GLOB_RECURSE files ${ROOT}/*.h ${ROOT}/*.cpp ${ROOT}/*.inc)
set(bad "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^\">]*\\.\\.")
  foreach(line IN LISTS lines)
    string(APPEND bad "  ${file}: ${line}\n")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "include paths climbing out of their layer:\n${bad}")
endif()
file(TOUCH ${STAMP})
