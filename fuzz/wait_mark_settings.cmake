# The harness builds its scenario with the test writer.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(wait_mark_settings SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/wait_mark_settings.cpp
    DEPS textpres velmarin_test_support)
endif()
