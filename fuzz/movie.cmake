velmarin_fuzzer(movie SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/movie.cpp DEPS media media_ffmpeg)
