velmarin_fuzzer(zssl_objects SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zssl_objects.cpp DEPS toolkit)
