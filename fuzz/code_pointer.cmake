velmarin_fuzzer(code_pointer SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/code_pointer.cpp DEPS scenario)
