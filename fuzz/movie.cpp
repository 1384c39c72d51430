// The movie reader on arbitrary bytes as a file: the first byte chooses the
// container, or probing among the allowed ones; the movie plays as fast as
// it can, sound included, to its end or to a failure.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "fuzz/InputFile.h"
#include "media/audio/Mixer.h"
#include "media/movie/FfmpegMovieReader.h"
#include "media/movie/InputStreamFileRanged.h"

namespace {

// A device that asks the mixer for sound from a thread of its own, as a real
// one does, but some two hundred times faster than the sound plays. The reader
// keeps only a little sound ahead of the device: one that never asked would
// leave a movie with more sound than that waiting for ever. Faster gains
// nothing: while its one-second ring is full the reader looks again only
// after five milliseconds, and a device that runs laps around the ring in
// between frees, on average, half a ring a look, and keeps a processor busy.
class FreeRunningOutput : public lumo::audio::AudioOutput {
public:
    ~FreeRunningOutput() override { close(); }

    bool open(lumo::audio::Mixer& mixer) override {
        if (puller_.joinable()) return true;
        stopping_ = false;
        puller_ = std::thread([this, &mixer] {
            // One period of a device, as SDL asks for it, a tenth of a
            // millisecond apart: about a ring's worth in the reader's longest sleep.
            constexpr std::size_t kFrames = 1024;
            std::vector<std::int16_t> frames(kFrames * lumo::audio::Mixer::kOutputChannels);
            while (!stopping_.load(std::memory_order_relaxed)) {
                mixer.render(frames.data(), kFrames);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        return true;
    }

    void close() override {
        if (!puller_.joinable()) return;
        stopping_ = true;
        puller_.join();
    }

private:
    std::thread puller_;
    std::atomic<bool> stopping_{false};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumo::movie;
    if (size < 1) return 0;
    static constexpr const char* kDemuxers[] = {"mpeg", "avi", "mov", "wav", "mpegvideo", "mp3", "", ""};
    const std::u16string path = velmarin::fuzz::inputAsFile(data + 1, size - 1);
    if (path.empty()) return 0;
    // A device for this input alone: it pulls only while a movie plays, and
    // the mixer's end, after the reader's, stops it.
    const auto mixer = std::make_shared<lumo::audio::Mixer>(std::make_unique<FreeRunningOutput>());
    mixer->initialize();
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
