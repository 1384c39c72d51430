velmarin_fuzzer(feature_id_set SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/feature_id_set.cpp DEPS save)
