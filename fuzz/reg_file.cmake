velmarin_fuzzer(reg_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/reg_file.cpp DEPS platform)
