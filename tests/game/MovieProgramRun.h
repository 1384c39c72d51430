#pragma once
// The game program playing one movie, headless: a scenario beside a copy of
// the movie shows it as layer 3, waits for its end and ends. SDL opens the
// audio driver named; the disk driver's recording is kept.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layers/movie/MovieLayer.h"
#include "tests/game/GameScenario.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace gametest {

// The movie's tone as the device gets it: ffmpeg's sine at an eighth of full
// scale, its one channel spread over the device's two at -3 dB each.
inline constexpr double kMovieToneAmplitude = 0.125 / 1.4142135623730951;
inline constexpr double kMovieToneHz = 1000;

struct MovieProgramRun {
    velmarin::test::ProgramRun run;
    std::vector<std::uint8_t> sound;  // what the disk audio driver wrote, when it was that one
};

inline std::string writeMovieScenario(const velmarin::test::TempDir& folder, const std::string& movie) {
    using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
    constexpr std::uint8_t kPropertyKey = 16;
    EXPECT_TRUE(velmarin::test::writeAll(folder.file("movie.mpg"), velmarin::test::readAll(movie)));
    velmarin::test::CodeStream code;
    code.command(0xF0)
        .intOperand(0, 3)
        .doubleOperand(kPropertyKey + tov::MovieLayer::kSrc, 0)
        .doubleOperand(kPropertyKey + tov::MovieLayer::kState, 2)
        .end();
    code.command(0xF2).intOperand(0, 3).intOperand(1, 0).end();
    code.unit(26);
    auto builder = scenarioBuilder();
    builder.options(OptionNode::map(gameOptions()))
        .resources({{"movie", "video", "file-mpg", P{{"path", "movie.mpg"}}}})
        .code(code.bytes);
    const std::string path = folder.file("movie.sec5");
    builder.writeTo(path);
    return path;
}

// moduleFolder empty: the decoder module beside the program. The deadline
// only ends a game that hangs.
inline MovieProgramRun playMovieInTheGame(const std::string& movie, const std::string& audioDriver,
                                          const std::string& moduleFolder = "", double deadlineSeconds = 60) {
    velmarin::test::TempDir home("velmarin-movie-home");
    const std::string scenario = writeMovieScenario(home, movie);
    const std::string recording = home.file("audio.raw");
    auto environment = velmarin::test::headlessHomeEnvironment(home.path());
    environment.push_back({"SDL_AUDIODRIVER", audioDriver});
    environment.push_back({"SDL_DISKAUDIOFILE", recording});
    std::vector<std::string> unset;
    if (moduleFolder.empty()) {
        unset.push_back("VELMARIN_MODULE_DIR");
    } else {
        environment.push_back({"VELMARIN_MODULE_DIR", moduleFolder});
    }
    velmarin::test::ChildProgram program(VELMARIN_SYS_PROGRAM, {"-s", scenario}, environment, 0, unset);
    MovieProgramRun result;
    result.run = program.finish(deadlineSeconds);
    result.sound = velmarin::test::readAll(recording);
    return result;
}

}  // namespace gametest
