// The game program opens its movie and sound decoders as a module on first
// use: a movie plays through the module beside the program, and with the
// module folder pointed at an empty folder the game still starts and ends
// normally, says once in the log why the movie is off, and plays nothing.

#include <gtest/gtest.h>

#include <string>

#include "media/audio/Mixer.h"
#include "tests/game/MovieProgramRun.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHeard.h"
#include "tests/support/ToneMeter.h"

namespace {

using velmarin::test::TempDir;

constexpr const char* kModuleFile = "velmarin_ffmpeg.so";

velmarin::test::ToneMeter heardBy(const gametest::MovieProgramRun& movie) {
    return velmarin::test::ToneMeter(movie.sound, lumo::audio::Mixer::kOutputChannels,
                                     lumo::audio::Mixer::kOutputRate);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(ProgramModules, TheMoviePlaysThroughTheDecoderModuleBesideTheProgram) {
    const gametest::MovieProgramRun movie = gametest::playMovieInTheGame(velmarin::test::toneMovie(), "disk");
    EXPECT_EQ(movie.run.exitCode, 0) << movie.run.errors;
    EXPECT_EQ(count(movie.run.errors, kModuleFile), 0u) << movie.run.errors;
    // The wait lasted the movie, and its tone reached the device: most of
    // its two seconds, wherever the device's pace put them in the recording.
    EXPECT_GE(movie.run.seconds, 1.5) << movie.run.errors;
    EXPECT_EQ(velmarin::test::whyToneNotHeard(heardBy(movie), gametest::kMovieToneHz, gametest::kMovieToneAmplitude,
                                              1.5),
              "");
}

TEST(ProgramModules, WithoutTheModuleTheGameRunsAndTheMovieIsOff) {
    TempDir empty("velmarin-no-modules");
    const gametest::MovieProgramRun movie =
        gametest::playMovieInTheGame(velmarin::test::toneMovie(), "disk", empty.path());
    EXPECT_EQ(movie.run.exitCode, 0) << movie.run.errors;
    // One line says why, naming the module it looked for.
    EXPECT_EQ(count(movie.run.errors, empty.path() + "/" + kModuleFile), 1u) << movie.run.errors;
    const velmarin::test::ToneMeter heard = heardBy(movie);
    EXPECT_EQ(heard.sineLevel(0, heard.frameCount()), 0.0);
}

}  // namespace
