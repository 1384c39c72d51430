velmarin_fuzzer(system_context SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/system_context.cpp DEPS engine)
