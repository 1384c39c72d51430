# The harness binds over the test support's fake layers and fixed layers.
if(TARGET velmarin_test_layers)
  velmarin_fuzzer(user_layer_attributes SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/user_layer_attributes.cpp
    DEPS layers velmarin_test_layers)
endif()
