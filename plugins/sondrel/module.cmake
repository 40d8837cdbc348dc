# The plug-in module: the Sondrel.vst3 bundle holding the two crossfeed classes.
target_sources(sondrel_crossfeed PRIVATE ${CMAKE_CURRENT_LIST_DIR}/classes.cpp)
# The classes report the project version.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/classes.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  SONDREL_VERSION="${PROJECT_VERSION}")

add_library(Sondrel MODULE ${CMAKE_CURRENT_LIST_DIR}/vst3/main.cpp)
target_link_libraries(Sondrel PRIVATE sondrel_crossfeed)
zarnek_vst3_bundle(Sondrel)

# Contents/Resources/moduleinfo.json, written after each link from the classes
# as the module registers them.
add_executable(sondrel_moduleinfo ${CMAKE_CURRENT_LIST_DIR}/vst3/moduleinfo_main.cpp)
target_link_libraries(sondrel_moduleinfo PRIVATE sondrel_crossfeed)
set(SONDREL_MODULE_INFO ${CMAKE_BINARY_DIR}/Sondrel.vst3/Contents/Resources/moduleinfo.json
  CACHE INTERNAL "")
add_custom_command(TARGET Sondrel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Sondrel.vst3/Contents/Resources
  COMMAND sondrel_moduleinfo ${SONDREL_MODULE_INFO} ${PROJECT_VERSION}
  VERBATIM)
add_dependencies(Sondrel sondrel_moduleinfo)
