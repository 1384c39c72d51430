# The harness registers the test support's fake event kinds.
if(TARGET events)
  velmarin_fuzzer(event_manager_record SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/event_manager_record.cpp
    DEPS events velmarin_test_support)
endif()
