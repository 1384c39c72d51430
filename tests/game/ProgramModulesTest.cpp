// The game program opens its movie and sound decoders as a module on first
// use: a movie plays through the module beside the program, and with the
// module folder pointed at an empty folder the game still starts and ends
// normally, says once in the log why the movie is off, and plays nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "layers/movie/MovieLayer.h"
#include "tests/game/GameScenario.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using velmarin::test::ChildProgram;
using velmarin::test::ProgramRun;
using velmarin::test::TempDir;
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr std::uint8_t kPropertyKey = 16;
constexpr const char* kModuleFile = "velmarin_ffmpeg.so";

// A scenario beside the two-second tone movie that shows it as layer 3, waits
// for its end and ends.
std::string writeMovieScenario(const TempDir& folder) {
    using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
    const std::vector<std::uint8_t> movie = velmarin::test::readAll(velmarin::test::toneMovie());
    EXPECT_TRUE(velmarin::test::writeAll(folder.file("tone.mpg"), movie));
    velmarin::test::CodeStream code;
    code.command(0xF0)
        .intOperand(0, 3)
        .doubleOperand(kPropertyKey + tov::MovieLayer::kSrc, 0)
        .doubleOperand(kPropertyKey + tov::MovieLayer::kState, 2)
        .end();
    code.command(0xF2).intOperand(0, 3).intOperand(1, 0).end();
    code.unit(26);
    auto builder = gametest::scenarioBuilder();
    builder.options(velmarin::test::OptionNode::map(gametest::gameOptions()))
        .resources({{"tone", "video", "file-mpg", P{{"path", "tone.mpg"}}}})
        .code(code.bytes);
    const std::string path = folder.file("movie.sec5");
    builder.writeTo(path);
    return path;
}

struct MovieRun {
    ProgramRun run;
    std::vector<std::uint8_t> sound;  // what reached the audio device
};

MovieRun playMovieScenario(const std::string& moduleFolder) {
    TempDir home("velmarin-modules-home");
    chmod(home.path().c_str(), 0700);
    const std::string scenario = writeMovieScenario(home);
    const std::string output = home.file("audio.raw");
    Environment environment = {{"XDG_RUNTIME_DIR", home.path()},
                               {"XDG_CONFIG_HOME", home.path() + "/config"},
                               {"XDG_DATA_HOME", home.path() + "/data"},
                               {"SDL_VIDEODRIVER", "offscreen"},
                               {"SDL_AUDIODRIVER", "disk"},
                               {"SDL_DISKAUDIOFILE", output}};
    std::vector<std::string> unset;
    if (moduleFolder.empty()) {
        unset.push_back("VELMARIN_MODULE_DIR");
    } else {
        environment.push_back({"VELMARIN_MODULE_DIR", moduleFolder});
    }
    ChildProgram program(VELMARIN_SYS_PROGRAM, {"-s", scenario}, environment, 0, unset);
    MovieRun result;
    result.run = program.finish(60);
    result.sound = velmarin::test::readAll(output);
    return result;
}

double rms(const std::vector<std::uint8_t>& bytes) {
    double sum = 0;
    const std::size_t samples = bytes.size() / 2;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        sum += static_cast<double>(sample) * sample;
    }
    return samples == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(samples));
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(ProgramModules, TheMoviePlaysThroughTheDecoderModuleBesideTheProgram) {
    const MovieRun movie = playMovieScenario("");
    EXPECT_EQ(movie.run.exitCode, 0) << movie.run.errors;
    EXPECT_EQ(count(movie.run.errors, kModuleFile), 0u) << movie.run.errors;
    // The wait lasted the movie, and its tone reached the device.
    EXPECT_GE(movie.run.seconds, 1.5) << movie.run.errors;
    EXPECT_GT(rms(movie.sound), 1000.0);
}

TEST(ProgramModules, WithoutTheModuleTheGameRunsAndTheMovieIsOff) {
    TempDir empty("velmarin-no-modules");
    const MovieRun movie = playMovieScenario(empty.path());
    EXPECT_EQ(movie.run.exitCode, 0) << movie.run.errors;
    // One line says why, naming the module it looked for.
    EXPECT_EQ(count(movie.run.errors, empty.path() + "/" + kModuleFile), 1u) << movie.run.errors;
    EXPECT_EQ(rms(movie.sound), 0.0);
}

}  // namespace
