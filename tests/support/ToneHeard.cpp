#include "tests/support/ToneHeard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velmarin::test {

namespace {

constexpr std::size_t kStretch = 2048;
constexpr std::size_t kHop = kStretch / 2;
// A stretch holds sound from 18 dB under the tone's level.
constexpr double kSoundFloor = 0.125;
// The tone's level within 2 dB of the one asked for.
constexpr double kLowest = 0.8;
constexpr double kHighest = 1.25;
// Alone: the tone carries at least 81 % of the stretch's power.
constexpr double kAlone = 0.9;

bool atLevel(double measured, double amplitude) {
    return measured >= kLowest * amplitude && measured <= kHighest * amplitude;
}

}  // namespace

std::string whyToneNotHeard(const ToneMeter& meter, double frequency, double amplitude, double seconds) {
    std::size_t clear = 0;
    std::vector<double> sounding;  // the tone's amplitude in each stretch that holds sound
    for (std::size_t first = 0; first + kStretch <= meter.frameCount(); first += kHop) {
        const double level = meter.sineLevel(first, kStretch);
        if (level < kSoundFloor * amplitude) continue;
        const double tone = meter.amplitude(first, kStretch, frequency);
        sounding.push_back(tone);
        if (atLevel(tone, amplitude) && tone >= kAlone * level) ++clear;
    }
    const double clearSeconds = static_cast<double>(clear * kHop) / meter.rate();
    double median = 0;
    if (!sounding.empty()) {
        std::nth_element(sounding.begin(), sounding.begin() + static_cast<std::ptrdiff_t>(sounding.size() / 2),
                         sounding.end());
        median = sounding[sounding.size() / 2];
    }
    if (clearSeconds >= seconds && atLevel(median, amplitude)) return {};
    const double soundSeconds = static_cast<double>(sounding.size() * kHop) / meter.rate();
    char text[320];
    std::snprintf(text, sizeof text,
                  "a tone of %g Hz at %.4f sounded at its level and alone for %.3f s of the %.3f s asked for; "
                  "its median level where anything sounds (%.3f s of the recording's %.3f s) is %.4f",
                  frequency, amplitude, clearSeconds, seconds, soundSeconds, meter.seconds(), median);
    return text;
}

}  // namespace velmarin::test
