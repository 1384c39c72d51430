#pragma once
// Movies made at test time by ffmpeg, a movie in memory, a component that
// records the images it is given, and a pump that stands in for the main
// loop: it hands the graph its events and delivers the queued messages.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/movie/InputStream.h"
#include "media/movie/MovieComponentImpl.h"
#include "platform/core/MainLoopWake.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/WaitableEvent.h"
#include "tests/media/SoundFiles.h"

namespace velmarin::test {

inline constexpr const char* kFfprobe = "/usr/bin/ffprobe -v error";

// 2 s (or seconds) of 320 x 240 test picture at 25 frames a second with a
// 1 kHz tone, as an MPEG-1 program stream. The tone is ffmpeg's sine, at an
// eighth of full scale.
inline std::string toneMovie(int seconds = 2) {
    const std::string duration = std::to_string(seconds);
    std::string command = kFfmpeg;
    command += " -f lavfi -i testsrc=size=320x240:rate=25:duration=" + duration +
               " -f lavfi -i sine=frequency=1000:duration=" + duration +
               ":sample_rate=44100"
               " -c:v mpeg1video -c:a mp2 -f mpeg {out}";
    return makeSound(seconds == 2 ? "tone.mpg" : "tone-" + duration + "s.mpg", command);
}

// Short movies without sound, all made by one run of ffmpeg (it starts
// slowly): "small.mpg" (32 x 32, 5 frames), "wide.mpg" (321 x 240, 10 frames),
// "raw.avi" (321 x 240 in BGR rows, 10 frames), and containers the engine
// does not read: "matroska.mpg", "flash.mpg", "flash.bin"; "probe.bin" is an AVI.
inline std::string silentMovie(const std::string& name) {
    const auto out = [](const char* file) { return " '" + soundPath(file) + "'"; };
    makeSound("small.mpg", std::string(kFfmpeg) +
                               " -f lavfi -i testsrc=size=32x32:rate=25:duration=0.2"
                               " -f lavfi -i testsrc=size=321x240:rate=25:duration=0.4 -an"
                               " -map 0:v -c:v mpeg1video -f mpeg {out}"
                               " -map 0:v -c:v mpeg1video -f matroska" + out("matroska.mpg") +
                               " -map 0:v -f flv" + out("flash.mpg") +
                               " -map 0:v -f flv" + out("flash.bin") +
                               " -map 0:v -c:v mpeg1video -f avi" + out("probe.bin") +
                               " -map 1:v -c:v mpeg1video -f mpeg" + out("wide.mpg") +
                               " -map 1:v -c:v rawvideo -pix_fmt bgr24 -f avi" + out("raw.avi"));
    return soundPath(name);
}

inline int ffprobeFrameCount(const std::string& path) {
    const ToolResult result = runTool(std::string(kFfprobe) +
                                      " -count_frames -select_streams v:0 -show_entries stream=nb_read_frames"
                                      " -of csv=p=0 '" + path + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    return std::atoi(result.output.c_str());
}

class MemoryMovieStream : public lumo::movie::InputStream {
public:
    explicit MemoryMovieStream(Bytes bytes) : bytes_(std::move(bytes)) {}
    bool seek(std::int64_t position) override {
        if (position < 0 || static_cast<std::uint64_t>(position) > bytes_.size()) return false;
        position_ = static_cast<std::size_t>(position);
        return true;
    }
    bool read(void* buffer, std::size_t count, std::size_t* delivered) override {
        const std::size_t n = std::min(count, bytes_.size() - position_);
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        *delivered = n;
        return true;
    }
    bool getSize(std::int64_t* size) override {
        *size = static_cast<std::int64_t>(bytes_.size());
        return true;
    }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
};

// The top-down BGR rows of an image, packed.
inline Bytes packedRows(const lumo::image::ImageBRGB& image) {
    Bytes out;
    const auto row = static_cast<std::size_t>(image.getWidth()) * 3;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        const std::uint8_t* p = image.getPixelAddress(0, y);
        out.insert(out.end(), p, p + row);
    }
    return out;
}

// Records what it is shown: whether each call brought a picture, and the
// first and last pictures' rows (copied, so that the frame goes back to the pool).
class RecordingComponent : public lumo::movie::MovieComponentImpl {
public:
    using MovieComponentImpl::MovieComponentImpl;

    void onMovieFrame(const lumo::movie::MovieEvent& event) override {
        serial = event.serial;
        MovieComponentImpl::onMovieFrame(event);
    }
    void setFrameImage(std::shared_ptr<lumo::image::ImageBRGB> image) override {
        shown.push_back(image != nullptr);
        if (!image) return;
        lastPicture = packedRows(*image);
        if (firstPicture.empty()) {
            firstPicture = lastPicture;
            firstSerial = serial;
        }
        lastPitch = image->getPitch();
        lastSerial = serial;
    }
    void onMovieEnded(const lumo::movie::MovieEvent& event) override { ended.push_back(event); }

    std::vector<bool> shown;
    Bytes firstPicture;
    Bytes lastPicture;
    std::int32_t lastPitch = 0;
    // Serial n is the nth frame published since the movie was opened: the
    // movie's frame n - 1 when it played from its start.
    std::int32_t serial = 0;
    std::int32_t firstSerial = 0;
    std::int32_t lastSerial = 0;
    std::vector<lumo::movie::MovieEvent> ended;
};

// Stands in for the platform's wake-up of the main loop while it lives: a
// movie thread that sets the graph's event or posts a message ends the
// pump's wait at once.
class PumpWake {
public:
    PumpWake() { lumo::core::setMainLoopWakeFunction(&PumpWake::wake); }
    ~PumpWake() { lumo::core::setMainLoopWakeFunction(nullptr); }
    PumpWake(const PumpWake&) = delete;
    PumpWake& operator=(const PumpWake&) = delete;

    // Wake-ups so far; read before looking at what may have woken the pump.
    std::uint64_t count() {
        std::lock_guard guard(lock_);
        return count_;
    }
    // Until a wake-up after the one counted, or the time is up.
    void waitPast(std::uint64_t counted, std::chrono::steady_clock::duration timeout) {
        std::unique_lock guard(lock_);
        woken_.wait_for(guard, timeout, [&] { return count_ != counted; });
    }

private:
    static void wake() {
        {
            std::lock_guard guard(lock_);
            ++count_;
        }
        woken_.notify_all();
    }

    inline static std::mutex lock_;
    inline static std::condition_variable woken_;
    inline static std::uint64_t count_ = 0;
};

// Runs the graph's side of the main loop until done() holds; false when the
// time runs out first. Between passes it sleeps until a wake-up, and at most
// a millisecond, since done() may watch what moves without one (a position).
template <class Done>
bool pumpUntil(lumo::movie::MemoryVideoGraph& graph, Done done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    PumpWake wake;
    for (;;) {
        const std::uint64_t counted = wake.count();
        lumo::core::WaitableEvent* event = nullptr;
        if (graph.getWaitHandle(event) && event->isSet()) graph.onSignaled();
        while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        wake.waitPast(counted, std::chrono::milliseconds(1));
    }
}

}  // namespace velmarin::test
