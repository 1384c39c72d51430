# The harness builds its scenario with the test writer.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(read_marks SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/read_marks.cpp
    DEPS engine velmarin_test_support)
endif()
