// A movie's sound through SDL's disk audio driver, in real time: the 1 kHz
// tone of the movie is what the device wrote. On a busy machine the device
// may write silence where a buffer came late; those gaps are no part of the
// tone, so they are left out of its length and its pitch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/audio/Mixer.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/ScopedEnvironment.h"

namespace velmarin::test {
namespace {

TEST(MovieSoundTest, TheToneReachesTheDevice) {
    TempDir dir;
    const std::string output = dir.file("out.raw");
    {
        ScopedEnvironment env;
        env.set("SDL_AUDIODRIVER", "disk");
        env.set("SDL_DISKAUDIOFILE", output);
        env.set("SDL_DISKAUDIODELAY", "23");
        auto mixer = std::make_shared<lumo::audio::Mixer>();
        ASSERT_TRUE(mixer->initialize());
        RecordingComponent component(mixer, nullptr, lumo::movie::MoviePacing::kRealTime);
        ASSERT_TRUE(component.graph().openFile(wide(toneMovie())));
        ASSERT_TRUE(component.graph().reader()->hasAudio());
        component.graph().setVolume(0);
        ASSERT_TRUE(component.graph().run());
        ASSERT_TRUE(pumpUntil(component.graph(), [&] { return !component.ended.empty(); },
                              std::chrono::milliseconds(6000)));
    }
    const Bytes bytes = readAll(output);
    std::vector<std::int16_t> left(bytes.size() / 4);
    for (std::size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &bytes[i * 4], 2);
    // The stretch from the first to the last loud sample.
    std::size_t first = left.size(), last = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) < 1000) continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_LT(first, last);
    // Without the device's silences: runs of at least 32 zero samples, which
    // a 1 kHz tone at 44.1 kHz never holds. Crossings are counted within the
    // parts between them.
    constexpr std::size_t kSilence = 32;
    std::vector<bool> silent(left.size(), false);
    for (std::size_t i = first; i <= last;) {
        std::size_t end = i;
        while (end <= last && left[end] == 0) ++end;
        if (end - i >= kSilence) std::fill(silent.begin() + i, silent.begin() + end, true);
        i = std::max(end, i + 1);
    }
    std::size_t toneSamples = 0, crossings = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (silent[i]) continue;
        ++toneSamples;
        if (i > first && !silent[i - 1]) crossings += (left[i - 1] < 0) != (left[i] < 0);
    }
    const double seconds = double(toneSamples) / 44100.0;
    EXPECT_GT(seconds, 1.8);
    EXPECT_LT(seconds, 2.2);
    EXPECT_NEAR(double(crossings) / 2.0 / seconds, 1000.0, 15.0);
}

}  // namespace
}  // namespace velmarin::test
