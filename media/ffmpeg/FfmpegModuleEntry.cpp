// The entry of velmarin_ffmpeg.so, and of the readers where they are linked in.

#include "media/audio/FfmpegWavFileReader.h"
#include "media/ffmpeg/FfmpegModule.h"
#include "media/movie/FfmpegMovieReader.h"

namespace {

using namespace lumo;

// Fits the FfmpegMovieReader constructor to the table's plain function-pointer type, moving every
// argument through unchanged.
std::unique_ptr<movie::MovieReader> newMovieReader(std::shared_ptr<movie::FfmpegMovieRenderer> renderer,
                                                   std::shared_ptr<movie::MovieEventQueue> events,
                                                   std::shared_ptr<audio::Mixer> mixer, movie::MoviePacing pacing) {
    return std::make_unique<movie::FfmpegMovieReader>(std::move(renderer), std::move(events), std::move(mixer),
                                                      pacing);
}

// A new reader on each call, owned by the caller.
std::unique_ptr<audio::CompressedWavReader> newCompressedWavReader() {
    return std::make_unique<audio::FfmpegWavFileReader>();
}

}  // namespace

// C linkage and default visibility let the loader find this function by kFfmpegModuleEntry. The
// static table is built once, stays valid for the process and carries this build's
// kFfmpegModuleVersion.
extern "C" __attribute__((visibility("default"))) const lumo::media::FfmpegModule* velmarin_ffmpeg_module() {
    static const lumo::media::FfmpegModule table{lumo::media::kFfmpegModuleVersion, &newMovieReader,
                                                 &newCompressedWavReader};
    return &table;
}
