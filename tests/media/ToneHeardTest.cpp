// The check that a movie's tone reached the audio device: recordings made
// here, in which the tone comes at its level or not, alone or not, and
// with as much silence around and between its pieces as a late device or
// a slow start leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ToneHeard.h"

namespace {

constexpr double kHeardRate = 44100;
constexpr double kHeardTone = 1000;
constexpr double kHeardLevel = 0.0884;

// A recording of 16-bit stereo frames, built piece by piece; the tone keeps
// its phase across the pieces, as a device that pauses does.
class HeardRecording {
public:
    HeardRecording& silence(double seconds) { return add(seconds, [](std::size_t) { return 0.0; }); }
    HeardRecording& sine(double seconds, double frequency, double amplitude) {
        return add(seconds, [&](std::size_t frame) {
            return amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(frame) / kHeardRate);
        });
    }
    HeardRecording& tone(double seconds, double scale = 1.0) { return sine(seconds, kHeardTone, kHeardLevel * scale); }
    // The tone with white noise of the same power over it.
    HeardRecording& noisyTone(double seconds) {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, kHeardLevel / std::numbers::sqrt2);
        return add(seconds, [&](std::size_t frame) {
            return kHeardLevel * std::sin(2 * std::numbers::pi * kHeardTone * static_cast<double>(frame) / kHeardRate) +
                   noise(random);
        });
    }

    std::string verdict(double seconds) const {
        return velmarin::test::whyToneNotHeard(velmarin::test::ToneMeter(bytes_, 2, kHeardRate), kHeardTone,
                                               kHeardLevel, seconds);
    }

private:
    template <class Sample>
    HeardRecording& add(double seconds, Sample sample) {
        const auto count = static_cast<std::size_t>(std::lround(seconds * kHeardRate));
        for (std::size_t i = 0; i < count; ++i, ++frame_) {
            const auto value = static_cast<std::int16_t>(std::lround(sample(frame_) * 32767));
            for (int channel = 0; channel < 2; ++channel) {
                bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
                bytes_.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
            }
        }
        return *this;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t frame_ = 0;
};

TEST(ToneHeard, TheToneCountsWhereverItLiesAndNothingElseDoes) {
    struct Case {
        const char* name;
        HeardRecording recording;
        bool heard;
    };
    HeardRecording gaps;
    gaps.silence(3).tone(0.5).silence(0.7).tone(0.3).silence(0.01).tone(1.2).silence(6);
    HeardRecording pieces;
    for (int i = 0; i < 10; ++i) pieces.tone(0.2).silence(0.05);
    const Case cases[] = {
        {"the tone alone", HeardRecording().tone(2), true},
        {"silence before, between and after its pieces", gaps, true},
        {"pieces of a fifth of a second", pieces, true},
        {"an empty recording", HeardRecording(), false},
        {"silence only", HeardRecording().silence(5), false},
        {"too little of the tone", HeardRecording().silence(1).tone(1).silence(1), false},
        {"another frequency", HeardRecording().sine(2, 440, kHeardLevel), false},
        {"the tone at half its level", HeardRecording().tone(2, 0.5), false},
        {"the tone at twice its level", HeardRecording().tone(2, 2.0), false},
        {"the tone under noise as loud", HeardRecording().noisyTone(2), false},
        {"the tone, then another for longer", HeardRecording().tone(1.6).sine(3, 440, kHeardLevel), false},
    };
    for (const Case& c : cases) {
        const std::string verdict = c.recording.verdict(1.5);
        EXPECT_EQ(verdict.empty(), c.heard) << c.name << ": " << verdict;
    }
}

}  // namespace
