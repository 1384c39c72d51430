velmarin_fuzzer(mo_catalogue SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/mo_catalogue.cpp DEPS platform)
