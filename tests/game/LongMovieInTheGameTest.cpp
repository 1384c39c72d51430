// A movie with ten seconds of sound plays to its end in the game, whether SDL
// opens an audio device for it or none can be opened: the scenario waits for
// the movie's end and then ends the game. The movie's reader keeps only a
// little sound ahead of the device, so a movie whose sound nothing took would
// never end; the deadline, far beyond the movie, only stops such a game.

#include <gtest/gtest.h>

#include <string>

#include "media/audio/Mixer.h"
#include "tests/game/MovieProgramRun.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/ToneHeard.h"
#include "tests/support/ToneMeter.h"

namespace {

struct LongMovieAudio {
    const char* name;
    // SDL_AUDIODRIVER: the disk driver records what it is given; no SDL has
    // a driver of the other name, so the game runs without a device.
    const char* driver;
    bool recorded;
};

class LongMovieInTheGame : public testing::TestWithParam<LongMovieAudio> {};

TEST_P(LongMovieInTheGame, PlaysToItsEnd) {
    const gametest::MovieProgramRun movie =
        gametest::playMovieInTheGame(velmarin::test::toneMovie(10), GetParam().driver, "", 300);
    // Ended by the scenario after the movie's end, not stopped at the deadline;
    // and not before the movie's ten seconds had passed, as a movie that never
    // played would end. A loaded machine only makes the run longer.
    EXPECT_EQ(movie.run.exitCode, 0) << movie.run.errors;
    EXPECT_GE(movie.run.seconds, 9.5) << movie.run.errors;
    if (!GetParam().recorded) {
        EXPECT_TRUE(movie.sound.empty());
        return;
    }
    // The device was given the movie's sound, at whatever pace it took it:
    // half of its ten seconds of tone is plenty to show that.
    const velmarin::test::ToneMeter heard(movie.sound, lumo::audio::Mixer::kOutputChannels,
                                          lumo::audio::Mixer::kOutputRate);
    EXPECT_EQ(velmarin::test::whyToneNotHeard(heard, gametest::kMovieToneHz, gametest::kMovieToneAmplitude, 5.0),
              "");
}

INSTANTIATE_TEST_SUITE_P(AudioDevices, LongMovieInTheGame,
                         testing::Values(LongMovieAudio{"Disk", "disk", true},
                                         LongMovieAudio{"None", "velmarin-no-such-driver", false}),
                         [](const testing::TestParamInfo<LongMovieAudio>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
