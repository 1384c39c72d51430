# The harness takes the fixed layers from the test support and the fake
# screen from the screen tests.
if(TARGET velmarin_test_layers)
  velmarin_fuzzer(layer_cursor_record SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/layer_cursor_record.cpp
    DEPS layers velmarin_test_layers)
endif()
