# The harness registers the test support's layer type and builds its scenario
# with the test writer.
if(TARGET velmarin_test_layers)
  velmarin_fuzzer(animation_record SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/animation_record.cpp
    DEPS layers velmarin_test_layers)
endif()
