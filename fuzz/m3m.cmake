velmarin_fuzzer(m3m SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/m3m.cpp DEPS render3d)
