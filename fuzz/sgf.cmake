velmarin_fuzzer(sgf SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sgf.cpp DEPS image)
