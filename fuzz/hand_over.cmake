velmarin_fuzzer(hand_over SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/hand_over.cpp DEPS engine)
