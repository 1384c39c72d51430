#pragma once
// The engine's sound output: a software mixer that sums every playing voice
// into 44,100 Hz signed 16-bit stereo for one output device. Voices are made
// by the sound buffers on any thread; the device's thread calls render, which
// takes each voice's own lock in turn, never allocates and never waits for
// anything but those locks.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "media/audio/AudioOutput.h"
#include "media/audio/Voice.h"

namespace lumo::audio {

class Mixer {
public:
    static constexpr std::uint32_t kOutputRate = 44100;
    static constexpr std::uint8_t kOutputChannels = 2;
    static constexpr std::size_t kOutputFrameBytes = 4;

    // The platform's default audio device.
    Mixer();
    explicit Mixer(std::unique_ptr<AudioOutput> output);
    // Closes the device first, so no voice is mixed any more.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the device and starts it; false without one. True at once when open.
    bool initialize();
    bool isInitialized() const { return initialized_; }

    // A silent, stopped voice, or null when every voice is taken.
    Voice* acquireVoice();
    // Stops the voice and frees its frames; it may be handed out again.
    void releaseVoice(Voice* voice);

    // Device thread: the next frames of output, every voice summed and
    // saturated to 16 bits.
    void render(std::int16_t* out, std::size_t frames);

private:
    static constexpr std::size_t kVoicesPerBlock = 32;
    static constexpr std::size_t kMaxBlocks = 64;
    static constexpr std::size_t kRenderFrames = 1024;

    struct Block {
        std::array<Voice, kVoicesPerBlock> voices;
        std::array<bool, kVoicesPerBlock> taken{};
    };

    std::unique_ptr<AudioOutput> output_;
    bool initialized_ = false;
    // Blocks are added, never removed, while the device runs: render reads
    // the count and the block pointers without the table lock.
    std::array<std::unique_ptr<Block>, kMaxBlocks> blocks_;
    std::array<std::atomic<Block*>, kMaxBlocks> published_{};
    std::atomic<std::size_t> blockCount_{0};
    std::mutex tableLock_;
    std::vector<float> sum_;
};

}  // namespace lumo::audio
