velmarin_fuzzer(game_context SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/game_context.cpp DEPS engine)
