velmarin_fuzzer(iar SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/iar.cpp DEPS image)
