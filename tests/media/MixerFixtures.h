#pragma once
// Sounds held in memory and a device the test itself pulls frames from, so
// that the mixer's output is known frame for frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "media/audio/Mixer.h"
#include "media/audio/WaveReader.h"

namespace velmarin::test {

// Opens at once and never asks for frames: the test calls render.
class PulledOutput : public lumo::audio::AudioOutput {
public:
    bool open(lumo::audio::Mixer&) override { return true; }
    void close() override {}
};

inline std::shared_ptr<lumo::audio::Mixer> pulledMixer() {
    auto mixer = std::make_shared<lumo::audio::Mixer>(std::make_unique<PulledOutput>());
    EXPECT_TRUE(mixer->initialize());
    return mixer;
}

// The next frames of output as interleaved samples.
inline std::vector<std::int16_t> pull(lumo::audio::Mixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    mixer.render(out.data(), frames);
    return out;
}

inline lumo::audio::WaveFormat pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const auto align = static_cast<std::uint16_t>(channels * bits / 8);
    return {lumo::audio::kWaveFormatPcm, channels, rate, rate * align, align, bits};
}

// 16-bit stereo frames whose left sample is the frame number modulo 30,000
// and whose right sample is its negation, so any frame tells where it came from.
inline std::vector<std::uint8_t> numberedFrames(std::uint32_t frames) {
    std::vector<std::uint8_t> bytes(std::size_t{frames} * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto left = static_cast<std::int16_t>(i % 30000);
        const auto right = static_cast<std::int16_t>(-left);
        std::memcpy(&bytes[std::size_t{i} * 4], &left, 2);
        std::memcpy(&bytes[std::size_t{i} * 4 + 2], &right, 2);
    }
    return bytes;
}

// A sound in memory with the loop settings and streaming flag a test asks
// for. dryAfter makes it stop delivering at that byte while still claiming
// its whole length and never reporting its end, as a damaged file may. Reads
// can be held, as a stalled disk holds them.
class MemoryWaveReader : public lumo::audio::WaveReader {
public:
    MemoryWaveReader(std::vector<std::uint8_t> bytes, lumo::audio::WaveFormat format)
        : bytes_(std::move(bytes)), format_(format), dryAfter_(bytes_.size()) {}

    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool read(void* destination, std::size_t count, std::size_t* delivered) override {
        if (!open_) return false;
        {
            std::unique_lock guard(holdLock_);
            if (held_) {
                readWaiting_ = true;
                holdChanged_.notify_all();
                holdChanged_.wait(guard, [this] { return !held_; });
                readWaiting_ = false;
            }
        }
        const std::size_t end = std::min(bytes_.size(), dryAfter_);
        const std::size_t n = position_ < end ? std::min(count, end - position_) : 0;
        std::memcpy(destination, bytes_.data() + position_, n);
        position_ += n;
        bytesRead_.fetch_add(n, std::memory_order_release);
        if (delivered) *delivered = n;
        return true;
    }
    bool seek(std::uint32_t frame) override {
        const std::size_t at = std::size_t{frame} * format_.blockAlign;
        if (at > bytes_.size()) return false;
        position_ = at;
        return true;
    }
    std::uint32_t tell() override { return static_cast<std::uint32_t>(position_ / format_.blockAlign); }
    bool isEnd() const override { return dryAfter_ >= bytes_.size() && position_ >= bytes_.size(); }
    lumo::audio::WaveFormat getFormat() const override { return format_; }
    std::uint32_t length() const override { return static_cast<std::uint32_t>(bytes_.size() / format_.blockAlign); }
    std::uint32_t loopStart() const override { return loopStart_; }
    std::uint32_t loopEnd() const override { return loopEnd_; }
    std::int32_t loopCount() const override { return loopCount_; }
    bool preferStreaming() const override { return streaming_; }

    void setLoop(std::uint32_t start, std::uint32_t end, std::int32_t count) {
        loopStart_ = start;
        loopEnd_ = end;
        loopCount_ = count;
    }
    void setDryAfter(std::size_t bytes) { dryAfter_ = bytes; }
    // Frames handed out by every read so far; any thread may ask while
    // another reads.
    std::size_t framesRead() const { return bytesRead_.load(std::memory_order_acquire) / format_.blockAlign; }
    void setStreaming(bool streaming) { streaming_ = streaming; }

    // Reads from now on wait until the release.
    void holdReads() {
        std::lock_guard guard(holdLock_);
        held_ = true;
    }
    // Whether a read came and waits, within a bound only a hang reaches.
    bool aReadWaits() {
        std::unique_lock guard(holdLock_);
        return holdChanged_.wait_for(guard, std::chrono::seconds(60), [this] { return readWaiting_; });
    }
    void releaseReads() {
        {
            std::lock_guard guard(holdLock_);
            held_ = false;
        }
        holdChanged_.notify_all();
    }

private:
    std::vector<std::uint8_t> bytes_;
    lumo::audio::WaveFormat format_;
    std::size_t position_ = 0;
    std::atomic<std::size_t> bytesRead_{0};
    std::size_t dryAfter_;
    bool open_ = true;
    bool streaming_ = true;
    std::uint32_t loopStart_ = 0;
    std::uint32_t loopEnd_ = 0;
    std::int32_t loopCount_ = 0;
    std::mutex holdLock_;
    std::condition_variable holdChanged_;
    bool held_ = false;
    bool readWaiting_ = false;
};

}  // namespace velmarin::test
