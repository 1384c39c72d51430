// A movie whose sound claims a rate no device plays (a damaged header, say
// hundreds of megahertz) ends as damaged when its first sound is decoded;
// the fastest rate a device plays is sound like any other.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "media/movie/FfmpegMovieReader.h"
#include "media/movie/MovieFormats.h"
#include "tests/media/MixerFixtures.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/RiffWriter.h"

namespace velmarin::test {
namespace {

using namespace lumo::movie;

// The code of the first event that ends the movie; -1 when none came.
int endOf(Bytes wave) {
    auto events = std::make_shared<MovieEventQueue>();
    FfmpegMovieReader reader(std::make_shared<FfmpegMovieRenderer>(events), events, pulledMixer(),
                             MoviePacing::kFreeRun);
    if (!reader.open(std::make_shared<MemoryMovieStream>(std::move(wave)), demuxerForFormatName(u"wav"))) return -2;
    reader.run();
    // A hang guard only.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (GraphEvent event; events->takeUntil(event, deadline);) {
        if (event.code == GraphEvent::kComplete || event.code == GraphEvent::kErrorAbort) return event.code;
    }
    return -1;
}

TEST(MovieSoundRateTest, SoundFasterThanAnyDevicePlaysEndsTheMovieAsDamaged) {
    const struct {
        std::uint32_t rate;
        int end;
    } cases[] = {{384000, GraphEvent::kComplete}, {578625344, GraphEvent::kErrorAbort}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const Bytes samples(4000, 0x10);  // 2,000 frames of mono 16-bit sound
        EXPECT_EQ(endOf(riffFile({{"fmt ", formatBlock(1, 1, c.rate, 16, 2)}, {"data", samples}})), c.end);
    }
}

}  // namespace
}  // namespace velmarin::test
