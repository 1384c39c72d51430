# The harness restores into the system object of the bundled sample, which is
# written beside the game program at build time.
if(TARGET velmarin_test_support)
  velmarin_fuzzer(game_body SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/game_body.cpp DEPS game velmarin_test_support)
  foreach(target fuzz_game_body fuzz_replay)
    if(TARGET ${target})
      add_dependencies(${target} velmarin_sys_sample)
      target_compile_definitions(${target} PRIVATE
        VELMARIN_FUZZ_SAMPLE="$<TARGET_FILE_DIR:velmarin_sys>/velmarin_trial.sec5")
    endif()
  endforeach()
endif()
