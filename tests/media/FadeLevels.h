#pragma once
// What SDL's disk audio driver wrote, measured by sox: the RMS level of
// windows of the output, and a straight line fitted through the levels of a
// fade.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "scenario/file/SecReader.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/DiskAudioClock.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/ScopedEnvironment.h"

namespace velmarin::test {

// A tenth of a second at 44,100 Hz.
inline constexpr std::size_t kFadeWindowFrames = 4410;

// The device's output file (16-bit stereo at 44,100 Hz) as sox's input.
inline std::string diskOutputInput(const std::string& path) {
    return "-t raw -r 44100 -e signed -b 16 -c 2 '" + path + "'";
}

// sox's RMS level of frames [first, first + count) of input, as a linear amplitude.
inline double windowLevel(const std::string& input, std::size_t first, std::size_t count) {
    const ToolResult result = runTool(std::string(kSox) + " " + input + " -n trim " + std::to_string(first) + "s " +
                                      std::to_string(count) + "s stats");
    const std::size_t at = result.output.find("RMS lev dB");
    EXPECT_NE(at, std::string::npos) << result.output;
    if (at == std::string::npos) return 0.0;
    return std::pow(10.0, std::strtod(result.output.c_str() + at + 10, nullptr) / 20.0);
}

// The stereo frames of silence the device wrote before the sound began.
inline std::size_t leadingSilentFrames(const Bytes& bytes) {
    std::size_t first = 0;
    while (first + 1 < bytes.size() / 2 && bytes[first * 2] == 0 && bytes[first * 2 + 1] == 0) ++first;
    return first / 2;
}

struct FadeLine {
    double slope = 0.0;
    double fit = 0.0;
    bool falling = false;
};

// Fits a line through the levels of windows 1 to 8 of the output from
// `first` on, relative to `full`, against the windows' middles; the first and
// last windows are left out, as a fade starts a device period or so from
// the sound.
inline FadeLine fitFadeLine(const std::string& output, std::size_t first, double full) {
    std::vector<double> x, y;
    for (std::size_t window = 1; window <= 8; ++window) {
        x.push_back(static_cast<double>(window) + 0.5);
        y.push_back(windowLevel(diskOutputInput(output), first + window * kFadeWindowFrames, kFadeWindowFrames) / full);
    }
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) mx += x[i] / x.size(), my += y[i] / y.size();
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    FadeLine line;
    line.slope = sxy / sxx;
    line.fit = syy > 0 ? sxy * sxy / (sxx * syy) : 0.0;
    line.falling = true;
    for (std::size_t i = 1; i < y.size(); ++i) line.falling = line.falling && y[i] < y[i - 1];
    return line;
}

// Ten windows from full to silence: a tenth less in each, on a line.
inline bool fadesLinearlyOverOneSecond(const FadeLine& line) {
    return std::abs(line.slope + 0.1) <= 0.02 && line.fit > 0.99 && line.falling;
}

// A three-second sine at half scale, 16-bit stereo at 44,100 Hz.
inline std::string fadeSine() {
    return makeSound("fade-sine-3s.wav", std::string(kSox) + " -n -r 44100 -c 2 -b 16 {out} synth 3 sine 1000 vol 0.5");
}

// Runs play (the scenario, whose resource 0 is the sine) while SDL's audio
// driver is the disk driver writing close to real time, then fits the line
// through the output's levels. play steps the fade by the device's clock
// (diskFramesWritten); a test thread held up for longer than a window may
// still leave a step behind it: such a run is tried again, up to three times.
template <class Play>
FadeLine fadeOnDiskDevice(Play play) {
    const std::string sine = fadeSine();
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    const auto reader = scenarioInMemory(
        ScenarioBuilder().resources({{"sine", "audio", "file-wav", P{{"path", sine}}}}).build());
    const double full = windowLevel("'" + sine + "'", 0, kFadeWindowFrames * 2);
    EXPECT_GT(full, 0.0);
    FadeLine line;
    for (int attempt = 0; attempt < 3 && full > 0.0; ++attempt) {
        TempDir dir;
        const std::string output = dir.file("out.raw");
        {
            ScopedEnvironment env;
            env.set("SDL_AUDIODRIVER", "disk");
            env.set("SDL_DISKAUDIOFILE", output);
            // One device period of 1,024 frames every 23 ms: close to real time.
            env.set("SDL_DISKAUDIODELAY", "23");
            play(*reader);
        }
        if (::testing::Test::HasFailure()) break;
        line = fitFadeLine(output, leadingSilentFrames(readAll(output)), full);
        if (fadesLinearlyOverOneSecond(line)) break;
    }
    return line;
}

inline void expectLinearFade(const FadeLine& line) {
    EXPECT_NEAR(line.slope, -0.1, 0.02);
    EXPECT_GT(line.fit, 0.99) << "levels do not lie on a line";
    EXPECT_TRUE(line.falling) << "a window is no quieter than the one before";
}

}  // namespace velmarin::test
