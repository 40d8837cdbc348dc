# nlohmann_json::nlohmann_json for the programs that read JSON. The library is
# header-only, so a cross build uses the build machine's headers, through a
# folder that holds only them: the build machine's whole include folder would
# hide the target's own C and C++ headers.
if(TARGET nlohmann_json::nlohmann_json)
  return()
endif()
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json REQUIRED)
  return()
endif()
find_path(ZARNEK_JSON_HEADERS nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH
  DOC "The build machine's folder holding nlohmann/json.hpp")
if(NOT ZARNEK_JSON_HEADERS)
  message(FATAL_ERROR "nlohmann/json.hpp not found on the build machine (Debian: nlohmann-json3-dev)")
endif()
set(json_only ${CMAKE_BINARY_DIR}/json-headers)
file(MAKE_DIRECTORY ${json_only})
file(CREATE_LINK ${ZARNEK_JSON_HEADERS}/nlohmann ${json_only}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${json_only})
