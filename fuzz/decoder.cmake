# The harness builds its scenarios with the test writer.
if(TARGET velmarin_test_support AND TARGET commands)
  velmarin_fuzzer(decoder SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/decoder.cpp
    DEPS commands velmarin_test_support)
endif()
