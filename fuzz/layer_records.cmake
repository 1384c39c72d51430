# The harness registers the test support's layer type over the fixed layers.
if(TARGET velmarin_test_layers)
  velmarin_fuzzer(layer_records SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/layer_records.cpp
    DEPS layers textpres velmarin_test_layers)
endif()
