# The crossfeed network and processor, added to the sondrel_crossfeed library.
target_sources(sondrel_crossfeed PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/crossfeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crossfeed_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/processor.cpp
)
