velmarin_fuzzer(zssl SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zssl.cpp DEPS toolkit)
