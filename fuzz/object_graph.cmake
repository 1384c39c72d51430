velmarin_fuzzer(object_graph SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/object_graph.cpp DEPS scenario)
