# The harness builds its scenario with the test writer.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(key_bindings SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/key_bindings.cpp
    DEPS engine velmarin_test_support)
endif()
