// Thirty-two looping 44.1 kHz stereo sounds at eight volumes, mixed for 60
// seconds of output by our mixer and by SDL_mixer, one after the other in
// the same run. Both play through SDL's disk driver into /dev/null with no
// delay, so the device thread mixes as fast as it can; the time reported is
// the CPU time the process spent while the 60 seconds were mixed, less the
// waiting main thread's own. A 33rd, silent sound of exactly 60 seconds
// marks the end on both sides.

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "bench/Iterations.h"
#include "media/audio/Mixer.h"
#include "media/audio/StaticSoundBuffer.h"

namespace {

// Number of looping voices; index kVoices is one more buffer or channel, the silent clock.
constexpr int kVoices = 32;
constexpr std::uint32_t kRate = 44100;
// 60 × 44,100 = 2,646,000 frames; at 4 bytes a frame the clock sound holds 10,584,000 zero bytes.
constexpr std::uint32_t kOutputFrames = 60 * kRate;

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU seconds of every thread but the calling one.
double othersCpu() { return seconds(CLOCK_PROCESS_CPUTIME_ID) - seconds(CLOCK_THREAD_CPUTIME_ID); }

// Overwrites any existing values, and must run before the mixer or SDL opens its audio device.
void useDiskDevice() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

// Sound i: a chord of two tones, between 1 and 2.5 seconds long.
std::vector<std::uint8_t> sound(int i) {
    // 44,100 frames plus 2,205 per index: sound 0 is 1 s, sound 30 is 2.5 s, sound 31 is 112,455
    // frames.
    const std::uint32_t frames = kRate + static_cast<std::uint32_t>(i) * kRate / 20;
    std::vector<std::int16_t> samples(std::size_t{frames} * 2);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        // The two tones peak at 0.5 together, so left peaks near 4,095 and right near 3,276; no
        // sample can overflow int16.
        const double v = 0.3 * std::sin(2 * M_PI * (200 + 37 * i) * t) + 0.2 * std::sin(2 * M_PI * (900 + 11 * i) * t);
        samples[2 * f] = static_cast<std::int16_t>(v * 32767 / 4);
        samples[2 * f + 1] = static_cast<std::int16_t>(v * 32767 / 5);
    }
    // Raw native-endian interleaved int16, 4 bytes per stereo frame, the layout both mixers are
    // told to expect.
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Steps of -300 for i % 8: 0, -300, … -2100, so each of the eight volumes is used by four voices.
std::int32_t volumeOf(int i) { return -300 * (i % 8); }

// Serves a byte vector as 16-bit stereo PCM at kRate, with frame positions counted in 4-byte
// units.
class BytesReader : public lumo::audio::WaveReader {
public:
    BytesReader(std::vector<std::uint8_t> bytes, std::int32_t loopCount)
        : bytes_(std::move(bytes)), loopCount_(loopCount) {}
    void close() override {}
    bool isOpen() const override { return true; }
    bool read(void* destination, std::size_t count, std::size_t* delivered) override {
        // Clamps to what is left; at the end it delivers 0 bytes and still reports success.
        const std::size_t n = std::min(count, bytes_.size() - at_);
        std::memcpy(destination, bytes_.data() + at_, n);
        at_ += n;
        if (delivered) *delivered = n;
        return true;
    }
    bool seek(std::uint32_t frame) override {
        // A frame past the end clamps to the end, so isEnd becomes true.
        at_ = std::min<std::size_t>(std::size_t{frame} * 4, bytes_.size());
        return true;
    }
    std::uint32_t tell() override { return static_cast<std::uint32_t>(at_ / 4); }
    bool isEnd() const override { return at_ == bytes_.size(); }
    lumo::audio::WaveFormat getFormat() const override {
        return {lumo::audio::kWaveFormatPcm, 2, kRate, kRate * 4, 4, 16};
    }
    std::uint32_t length() const override { return static_cast<std::uint32_t>(bytes_.size() / 4); }
    // -1 for the looping voices, 0 for the clock buffer, as set in BM_Mixer.
    std::int32_t loopCount() const override { return loopCount_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::int32_t loopCount_;
};

// Every iteration builds a fresh mixer and buffers, so no state carries over between runs.
void BM_Mixer(benchmark::State& state) {
    useDiskDevice();
    for (auto _ : state) {
        auto mixer = std::make_shared<lumo::audio::Mixer>();
        if (!mixer->initialize()) {
            state.SkipWithError("no disk audio device");
            return;
        }
        std::vector<std::unique_ptr<lumo::audio::StaticSoundBuffer>> buffers;
        for (int i = 0; i <= kVoices; ++i) {
            const bool clock = i == kVoices;
            auto buffer = std::make_unique<lumo::audio::StaticSoundBuffer>();
            buffer->create(mixer, std::make_shared<BytesReader>(
                                      clock ? std::vector<std::uint8_t>(std::size_t{kOutputFrames} * 4) : sound(i),
                                      clock ? 0 : -1));
            buffer->setVolume(clock ? lumo::audio::kVolumeSilent : volumeOf(i));
            buffers.push_back(std::move(buffer));
        }
        // Taken before play, so starting the voices counts towards the measured CPU time.
        const double start = othersCpu();
        for (auto& buffer : buffers) buffer->play();
        while (buffers.back()->isPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.SetIterationTime(othersCpu() - start);
        // Buffers are released inside the iteration while the mixer they were created on is still
        // held.
        buffers.clear();
    }
}
BENCHMARK(BM_Mixer)->Iterations(velmarin::bench::iterations(3))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SdlMixer(benchmark::State& state) {
    useDiskDevice();
    for (auto _ : state) {
        // 44.1 kHz native 16-bit stereo with 1,024-frame chunks, the layout sound() produces.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudioDevice(static_cast<int>(kRate), AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            state.SkipWithError("no disk audio device");
            return;
        }
        // One channel per sound, so channel i plays chunk i and channel kVoices is the clock.
        Mix_AllocateChannels(kVoices + 1);
        std::vector<std::vector<std::uint8_t>> sounds;
        std::vector<Mix_Chunk*> chunks;
        for (int i = 0; i <= kVoices; ++i) {
            sounds.push_back(i == kVoices ? std::vector<std::uint8_t>(std::size_t{kOutputFrames} * 4) : sound(i));
            // The chunk points into sounds.back(); moving the inner vectors when the outer one
            // grows keeps their heap buffers, so these pointers stay valid.
            chunks.push_back(Mix_QuickLoad_RAW(sounds.back().data(), static_cast<Uint32>(sounds.back().size())));
            // Gain 10^(v/2000): -300 gives 0.708, so lround(128 × 0.708) = 91; -2100 gives about
            // 0.089, or 11.
            const double gain = i == kVoices ? 0.0 : std::pow(10.0, volumeOf(i) / 2000.0);
            Mix_Volume(i, static_cast<int>(std::lround(MIX_MAX_VOLUME * gain)));
        }
        const double start = othersCpu();
        // Loops -1 repeat forever; the clock plays once with 0.
        for (int i = 0; i <= kVoices; ++i) Mix_PlayChannel(i, chunks[static_cast<std::size_t>(i)], i == kVoices ? 0 : -1);
        while (Mix_Playing(kVoices)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.SetIterationTime(othersCpu() - start);
        // Halting before freeing keeps the device from reading freed chunks; closing and quitting
        // lets the next iteration reopen from scratch.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}
BENCHMARK(BM_SdlMixer)->Iterations(velmarin::bench::iterations(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
