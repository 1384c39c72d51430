velmarin_fuzzer(restore_journal SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/restore_journal.cpp DEPS tov5_userdataman_core)
