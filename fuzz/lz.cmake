velmarin_fuzzer(lz SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/lz.cpp DEPS platform)
