# The plug-in module: the Sondrel.vst3 bundle holding the two crossfeed classes,
# and Sondrel.lv2 with the same two.
target_sources(sondrel_crossfeed PRIVATE ${CMAKE_CURRENT_LIST_DIR}/classes.cpp)
# The classes report the project version.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/classes.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  SONDREL_VERSION="${PROJECT_VERSION}")

zarnek_add_vst3_plugin(Sondrel
  BUNDLE_NAME Sondrel
  VENDOR Velloran
  VERSION ${PROJECT_VERSION}
  BUNDLE_IDENTIFIER com.velloran.Sondrel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst3/main.cpp)
target_link_libraries(Sondrel PRIVATE sondrel_crossfeed)

# The same module as the LV2 bundle Sondrel.lv2, from the same start-up source.
zarnek_add_lv2_plugin(Sondrel_lv2
  BUNDLE_NAME Sondrel
  VENDOR Velloran
  VERSION ${PROJECT_VERSION}
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst3/main.cpp
  LINK_LIBRARIES sondrel_crossfeed)
