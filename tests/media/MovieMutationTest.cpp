// Seeded damage to small movies in each container the engine reads: every
// damaged movie either fails to open or plays to one ended event, soon.

#include <gtest/gtest.h>

#include <random>

#include "tests/media/MixerFixtures.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/ByteMutator.h"

namespace velmarin::test {
namespace {

using namespace lumo::movie;

struct Seed {
    const char* file;
    const char16_t* format;
};

constexpr Seed kSeeds[] = {{"tiny.mpg", u"mpg"}, {"tiny.avi", u"avi"}, {"tiny.mov", u"mov"}};

// Five frames of 32 x 32 with 0.2 s of tone, in the three containers.
void makeSeeds() {
    const auto out = [](const char* file) { return " '" + soundPath(file) + "'"; };
    makeSound("tiny.mpg", std::string(kFfmpeg) +
                              " -f lavfi -i testsrc=size=32x32:rate=25:duration=0.2"
                              " -f lavfi -i sine=frequency=1000:duration=0.2:sample_rate=22050"
                              " -c:v mpeg1video -c:a mp2 -f mpeg {out}"
                              " -c:v mpeg1video -c:a mp2 -f avi" + out("tiny.avi") +
                              " -c:v mpeg1video -c:a mp2 -f mov" + out("tiny.mov"));
}

double g_open = 0, g_play = 0;
TEST(MovieMutationTest, DamagedMoviesFailOrEndOnce) {
    makeSeeds();
    auto mixer = pulledMixer();
    std::mt19937 rng(55);
    int opened = 0;
    for (int i = 0; i < 2000; ++i) {
        const Seed& seed = kSeeds[i % std::size(kSeeds)];
        Bytes bytes = readAll(soundPath(seed.file));
        ASSERT_FALSE(bytes.empty());
        if (!getenv("NOMUT")) mutateBytes(bytes, rng);
        auto t0 = std::chrono::steady_clock::now();
        RecordingComponent component(mixer, nullptr, MoviePacing::kFreeRun);
        if (!component.graph().openInputStream(std::make_shared<MemoryMovieStream>(std::move(bytes)), seed.format))
            continue;
        ++opened;
        g_open += std::chrono::duration<double>(std::chrono::steady_clock::now()-t0).count();
        t0 = std::chrono::steady_clock::now();
        component.graph().run();
        ASSERT_TRUE(pumpUntil(component.graph(), [&] { return !component.ended.empty(); },
                              std::chrono::milliseconds(5000)))
            << "mutation " << i << " of " << seed.file;
        EXPECT_EQ(component.ended.size(), 1u);
        g_play += std::chrono::duration<double>(std::chrono::steady_clock::now()-t0).count();
    }
    printf("open %f play %f\n", g_open, g_play);
    // Most damage leaves a playable movie.
    EXPECT_GT(opened, 1000);
}

}  // namespace
}  // namespace velmarin::test
