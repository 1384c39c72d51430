velmarin_fuzzer(rich_header SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/rich_header.cpp DEPS save)
