velmarin_fuzzer(gar SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/gar.cpp DEPS platform)
