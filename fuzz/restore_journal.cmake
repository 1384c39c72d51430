# The harness keeps its save folder in the test support's scratch folder.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(restore_journal SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/restore_journal.cpp
    DEPS tov5_userdataman_core velmarin_test_support)
endif()
