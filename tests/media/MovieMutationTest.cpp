// Seeded damage to small movies in each container the engine reads: every
// damaged movie either fails to open or plays to its end, or to a failure,
// soon. Three readers run side by side, each on movies of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "media/movie/FfmpegMovieReader.h"
#include "media/movie/MovieFormats.h"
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
constexpr int kMutations = 2000;
constexpr int kThreads = 3;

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

enum class Outcome { kRefused, kEnded, kEndedTwice, kHung };

bool isMovieEnd(const GraphEvent& event) {
    return event.code == GraphEvent::kComplete || event.code == GraphEvent::kErrorAbort;
}

Outcome play(Bytes bytes, const Seed& seed, const std::shared_ptr<lumo::audio::Mixer>& mixer) {
    auto events = std::make_shared<MovieEventQueue>();
    int ends = 0;
    {
        FfmpegMovieReader reader(std::make_shared<FfmpegMovieRenderer>(events), events, mixer, MoviePacing::kFreeRun);
        if (!reader.open(std::make_shared<MemoryMovieStream>(std::move(bytes)), demuxerForFormatName(seed.format)))
            return Outcome::kRefused;
        reader.run();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (GraphEvent event; ends == 0 && events->takeUntil(event, deadline);) ends += isMovieEnd(event);
        if (ends == 0) return Outcome::kHung;
    }
    // Nothing follows the end: the worker is gone, and all it posted is queued.
    for (GraphEvent event; events->take(event);) ends += isMovieEnd(event);
    return ends == 1 ? Outcome::kEnded : Outcome::kEndedTwice;
}

TEST(MovieMutationTest, DamagedMoviesFailOrEndOnce) {
    makeSeeds();
    std::vector<Bytes> seeds;
    for (const Seed& seed : kSeeds) {
        seeds.push_back(readAll(soundPath(seed.file)));
        ASSERT_FALSE(seeds.back().empty());
    }
    auto mixer = pulledMixer();
    std::vector<Outcome> outcomes(kMutations);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < kMutations; i += kThreads) {
                const std::size_t kind = static_cast<std::size_t>(i) % std::size(kSeeds);
                std::mt19937 rng(55u * 100003u + static_cast<unsigned>(i));
                Bytes bytes = seeds[kind];
                mutateBytes(bytes, rng);
                outcomes[static_cast<std::size_t>(i)] = play(std::move(bytes), kSeeds[kind], mixer);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    int played = 0;
    for (int i = 0; i < kMutations; ++i) {
        const Outcome outcome = outcomes[static_cast<std::size_t>(i)];
        EXPECT_NE(outcome, Outcome::kHung) << "mutation " << i;
        EXPECT_NE(outcome, Outcome::kEndedTwice) << "mutation " << i;
        played += outcome == Outcome::kEnded;
    }
    // Most damage leaves a movie that opens.
    EXPECT_GT(played, kMutations / 2);
}

}  // namespace
}  // namespace velmarin::test
