// The movie reader on arbitrary bytes as a file: the first byte chooses the
// container, or probing among the allowed ones; the movie plays as fast as
// it can, sound included, to its end or to a failure.

#include <chrono>
#include <memory>
#include <thread>

#include "fuzz/InputFile.h"
#include "media/audio/Mixer.h"
#include "media/movie/FfmpegMovieReader.h"
#include "media/movie/InputStreamFileRanged.h"

namespace {

// A device that takes the mixer and never asks it for sound.
class SilentOutput : public lumo::audio::AudioOutput {
public:
    bool open(lumo::audio::Mixer&) override { return true; }
    void close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumo::movie;
    if (size < 1) return 0;
    static const auto mixer = [] {
        auto m = std::make_shared<lumo::audio::Mixer>(std::make_unique<SilentOutput>());
        m->initialize();
        return m;
    }();
    static constexpr const char* kDemuxers[] = {"mpeg", "avi", "mov", "wav", "mpegvideo", "mp3", "", ""};
    const std::u16string path = velmarin::fuzz::inputAsFile(data + 1, size - 1);
    if (path.empty()) return 0;
    auto events = std::make_shared<MovieEventQueue>();
    FfmpegMovieReader reader(std::make_shared<FfmpegMovieRenderer>(events), events, mixer, MoviePacing::kFreeRun);
    if (!reader.open(std::make_shared<InputStreamFileRanged>(path), kDemuxers[data[0] & 7])) return 0;
    reader.run();
    for (GraphEvent event;;) {
        if (!events->take(event)) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        if (event.code == GraphEvent::kComplete || event.code == GraphEvent::kErrorAbort) break;
    }
    return 0;
}
