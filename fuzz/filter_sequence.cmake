# The harness builds its scenario with the test writer.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(filter_sequence SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/filter_sequence.cpp
    DEPS layers velmarin_test_support)
endif()
