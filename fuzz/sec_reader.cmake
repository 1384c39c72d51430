velmarin_fuzzer(sec_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sec_reader.cpp DEPS scenario)
