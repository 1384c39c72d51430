# The harness builds its scenario with the test writer and keeps its settings
# in the test support's scratch folder.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(key_bindings SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/key_bindings.cpp
    DEPS engine velmarin_test_support)
endif()
