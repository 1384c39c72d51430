// A fade through the player on SDL's disk audio driver, playing in real time:
// the level of successive 100 ms windows of the output, as sox measures it,
// falls along a straight line.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "media/player/AudioPlayerSdl.h"
#include "scenario/file/SecReader.h"
#include "tests/media/ScopedEnvironment.h"
#include "tests/media/SoundFiles.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace velmarin::test {
namespace {

constexpr std::size_t kWindowFrames = 4410;

// The device's output file as sox's input.
std::string rawInput(const std::string& path) { return "-t raw -r 44100 -e signed -b 16 -c 2 '" + path + "'"; }

// sox's RMS level of frames [first, first + count) of input, as a linear amplitude.
double windowLevel(const std::string& input, std::size_t first, std::size_t count) {
    const ToolResult result = runTool(std::string(kSox) + " " + input + " -n trim " + std::to_string(first) + "s " +
                                      std::to_string(count) + "s stats");
    const std::size_t at = result.output.find("RMS lev dB");
    EXPECT_NE(at, std::string::npos) << result.output;
    if (at == std::string::npos) return 0.0;
    return std::pow(10.0, std::strtod(result.output.c_str() + at + 10, nullptr) / 20.0);
}

struct FadeLine {
    double slope = 0.0;
    double fit = 0.0;
    bool falling = false;
};

// Plays the sine on the disk device while fading it out over one second, and
// fits a line to the output's level in ten windows of a tenth of a second.
FadeLine fadeOnDevice(const std::string& sine, const std::string& output) {
    ScopedEnvironment env;
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", output);
    // One device period of 1,024 frames every 23 ms: close to real time.
    env.set("SDL_DISKAUDIODELAY", "23");

    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    const auto reader = scenarioInMemory(
        ScenarioBuilder().resources({{"sine", "audio", "file-wav", P{{"path", sine}}}}).build());
    {
        tov::AudioPlayerSdl player(u"");
        EXPECT_TRUE(player.hasDevice());
        const std::int32_t handle = player.play(*reader, reader->getResource(0), nullptr);
        EXPECT_NE(handle, -1);
        EXPECT_TRUE(player.start(handle, true, nullptr));
        player.fadeVolume(handle, 0, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        EXPECT_EQ(player.fader().runningCount(), 0);
        EXPECT_EQ(player.getVolume(handle), 0);
    }

    const Bytes bytes = readAll(output);
    std::size_t first = 0;
    while (first + 1 < bytes.size() / 2 && bytes[first * 2] == 0 && bytes[first * 2 + 1] == 0) ++first;
    first /= 2;
    const double full = windowLevel("'" + sine + "'", 0, kWindowFrames * 2);
    EXPECT_GT(full, 0.0);
    if (full <= 0.0) return {};

    // The level of windows 1 to 8 against their middle; the first and last
    // are left out, as the fade starts a device period or so from the sound.
    std::vector<double> x, y;
    for (std::size_t window = 1; window <= 8; ++window) {
        x.push_back(static_cast<double>(window) + 0.5);
        y.push_back(windowLevel(rawInput(output), first + window * kWindowFrames, kWindowFrames) / full);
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

// The fade runs on the wall clock and the disk device writes close to real
// time; a machine too busy to run the device thread on time stretches the
// output against the clock. Such a run is tried again, up to three times.
TEST(AudioPlayerDeviceTest, FadedSineFallsLinearly) {
    const std::string sine = makeSound("player-sine-3s.wav",
                                       std::string(kSox) + " -n -r 44100 -c 2 -b 16 {out} synth 3 sine 1000 vol 0.5");
    FadeLine line;
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempDir dir;
        line = fadeOnDevice(sine, dir.file("out.raw"));
        if (::testing::Test::HasFailure()) return;
        // Ten windows from full to silence: a tenth less in each.
        if (std::abs(line.slope + 0.1) <= 0.02 && line.fit > 0.99 && line.falling) break;
    }
    EXPECT_NEAR(line.slope, -0.1, 0.02);
    EXPECT_GT(line.fit, 0.99) << "levels do not lie on a line";
    EXPECT_TRUE(line.falling) << "a window is no quieter than the one before";
}

}  // namespace
}  // namespace velmarin::test
