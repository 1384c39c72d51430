# The harness builds its scenario with the test writer.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(text_area_backgrounds SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/text_area_backgrounds.cpp
    DEPS textpres velmarin_test_support)
endif()
