# The harness builds its scenario with the test writer.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(audio_record SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/audio_record.cpp
    DEPS media velmarin_test_support)
endif()
