# The harness builds its scenario with the test writer.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(variable_records SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/variable_records.cpp
    DEPS scenario velmarin_test_support)
endif()
