# cmake -DBUILD=<our build> -DSCRATCH=<folder> -DSOURCE=<outside project>
#       -DGENERATOR=<generator> -DCXX=<compiler> -P build_outside.cmake
#
# Installs the dev component into SCRATCH/prefix, checks that every installed
# header compiles from the installed tree alone, then configures and builds
# the outside project in SCRATCH/build against that prefix only.
foreach(arg BUILD SCRATCH SOURCE GENERATOR CXX)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "build_outside.cmake: ${arg} is required")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${result}):\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --component dev --prefix ${prefix})

# One file including every installed header: any of them reaching for a
# header the package lacks fails here.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include/zarnek ${prefix}/include/zarnek/*.h)
list(SORT headers)
set(all_headers "")
foreach(header IN LISTS headers)
  string(APPEND all_headers "#include \"${header}\"\n")
endforeach()
file(WRITE ${SCRATCH}/all_headers.cpp "${all_headers}")
run(${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
  -I${prefix}/include/zarnek ${SCRATCH}/all_headers.cpp)

run(${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/build -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${SCRATCH}/build -j 2)
