velmarin_fuzzer(war SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/war.cpp DEPS media media_ffmpeg)
