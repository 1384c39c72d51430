velmarin_fuzzer(ogg SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ogg.cpp DEPS media)
