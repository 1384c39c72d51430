velmarin_fuzzer(message_history SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/message_history.cpp DEPS textpres)
