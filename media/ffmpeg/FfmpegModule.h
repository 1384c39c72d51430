#pragma once
// The movie reader and the compressed-sound reader use FFmpeg, whose
// libraries take most of the program's start-up to map. They are built as a
// module of their own, velmarin_ffmpeg.so, opened the first time a movie or a
// compressed sound is: the module hands over one table of factories. A
// program or test that links the readers in uses its own table and opens no
// module. Without the module, movies and compressed sounds do not open, as
// files the readers refuse do not.

#include <cstdint>
#include <memory>

#include "media/audio/CompressedWavReader.h"
#include "media/audio/Mixer.h"
#include "media/movie/FfmpegMovieRenderer.h"
#include "media/movie/MovieEventQueue.h"
#include "media/movie/MovieReader.h"

namespace lumo::media {

inline constexpr const char* kFfmpegModuleFile = "velmarin_ffmpeg.so";
// The module's one function, returning the table (FfmpegModuleEntry.cpp).
inline constexpr const char* kFfmpegModuleEntry = "velmarin_ffmpeg_module";
// Raised whenever the table or a type it passes changes its layout, so that a
// module of another build is refused instead of misread.
inline constexpr std::uint32_t kFfmpegModuleVersion = 1;

struct FfmpegModule {
    std::uint32_t version;
    // mixer may be null (a movie without sound).
    std::unique_ptr<movie::MovieReader> (*createMovieReader)(std::shared_ptr<movie::FfmpegMovieRenderer> renderer,
                                                             std::shared_ptr<movie::MovieEventQueue> events,
                                                             std::shared_ptr<audio::Mixer> mixer,
                                                             movie::MoviePacing pacing);
    std::unique_ptr<audio::CompressedWavReader> (*createCompressedWavReader)();
};

// The table, looked up once; null, after one warning in the log, when the
// module is missing, does not load or is of another version.
const FfmpegModule* getFfmpegModule();

// Through the table; null without it.
std::unique_ptr<movie::MovieReader> createMovieReader(std::shared_ptr<movie::FfmpegMovieRenderer> renderer,
                                                      std::shared_ptr<movie::MovieEventQueue> events,
                                                      std::shared_ptr<audio::Mixer> mixer, movie::MoviePacing pacing);
std::unique_ptr<audio::CompressedWavReader> createCompressedWavReader();

}  // namespace lumo::media
