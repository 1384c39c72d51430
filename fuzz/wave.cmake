velmarin_fuzzer(wave SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/wave.cpp DEPS media media_ffmpeg)
