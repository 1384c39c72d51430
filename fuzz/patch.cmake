velmarin_fuzzer(patch SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/patch.cpp DEPS scenario)
