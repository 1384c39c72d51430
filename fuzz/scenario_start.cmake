# The harness registers the test support's text executor.
if(TARGET velmarin_test_support AND TARGET commands)
  velmarin_fuzzer(scenario_start SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/scenario_start.cpp
    DEPS commands velmarin_test_support)
endif()
