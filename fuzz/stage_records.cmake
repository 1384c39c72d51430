velmarin_fuzzer(stage_records SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/stage_records.cpp DEPS game)
