velmarin_fuzzer(save_zip SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/save_zip.cpp DEPS tov5_userdataman_core)
