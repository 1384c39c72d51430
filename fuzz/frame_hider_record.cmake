# The harness adds frames from the test support's fake layers and fixed layers.
if(TARGET velmarin_test_layers)
  velmarin_fuzzer(frame_hider_record SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/frame_hider_record.cpp
    DEPS textpres velmarin_test_layers)
endif()
