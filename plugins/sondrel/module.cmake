# The plug-in module: the Sondrel.vst3 bundle holding the two crossfeed classes.
target_sources(sondrel_crossfeed PRIVATE ${CMAKE_CURRENT_LIST_DIR}/classes.cpp)

add_library(Sondrel MODULE ${CMAKE_CURRENT_LIST_DIR}/vst3/main.cpp)
target_link_libraries(Sondrel PRIVATE sondrel_crossfeed)
zarnek_vst3_bundle(Sondrel)
