// The game program played to its end as a player plays it, inside this test:
// the program's own application over SDL's offscreen video, with SDL's disk
// audio driver writing what is heard to a file, while a scripted player
// clicks, presses Enter and takes a choice through SDL's event queue. The run
// ends as the program's would, with its exit status; what was heard holds the
// music and the voice, and nothing was reported.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "VelmarinSysApp.h"
#include "platform/core/App.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "tests/programs/ScriptedPlayer.h"
#include "tests/support/CodeStream.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneMeter.h"
#include "tests/support/ToolRunner.h"
#include "tests/support/WarWriter.h"

namespace velmarin::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Awaits = PlayerStep::Awaits;

constexpr double kRate = 44100;
constexpr int kChannels = 2;
constexpr auto kStepDeadline = std::chrono::seconds(20);

// The variable an environment had before a run, put back after it.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The log's entries at warning level and above, next to the program's own
// outputs, which stay as they are: an entry for the message box shows on
// standard error, as the box does where no display can show one.
std::shared_ptr<CapturingOutput> reportedEntries() {
    static const auto output = [] {
        auto capturing = std::make_shared<CapturingOutput>();
        lumo::log::addOutput(u"HeadlessPlay", capturing, lumo::log::kLevelWarning);
        return capturing;
    }();
    output->lines.clear();
    return output;
}

struct HeadlessRun {
    int exitCode = -1;
    std::string failure;
    std::vector<PlayerView> views;
    bool sawHistory = false;
    std::vector<std::u16string> reported;
    std::vector<std::string> errorLines;
    Bytes heard;
};

// Lines of standard error but SDL's notice that its disk driver writes to file.
std::vector<std::string> errorLinesBut(const std::string& errors, const std::string& file) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < errors.size();) {
        std::size_t end = errors.find('\n', at);
        if (end == std::string::npos) end = errors.size();
        const std::string line = errors.substr(at, end - at);
        at = end + 1;
        const bool diskNotice = line.find("You are using the SDL disk i/o audio driver!") != std::string::npos ||
                                line.find("Writing to file [" + file + "]") != std::string::npos;
        if (!line.empty() && !diskNotice) lines.push_back(line);
    }
    return lines;
}

// Runs the program on the scenario as "velmarin_sys -s scenario" runs, with
// the player's steps; the player hears out the sounds of channels.
HeadlessRun playHeadless(const std::string& scenario, std::vector<PlayerStep> steps,
                         std::vector<std::int32_t> channels) {
    TempDir folder("velmarin-headless");
    const std::string heardFile = folder.file("heard.raw");
    HeadlessRun result;
    {
        const EnvironmentValue video("SDL_VIDEODRIVER", "offscreen");
        const EnvironmentValue audio("SDL_AUDIODRIVER", "disk");
        const EnvironmentValue file("SDL_DISKAUDIOFILE", heardFile);
        const auto reported = reportedEntries();
        std::string program = VELMARIN_SYS_PROGRAM;
        std::string option = "-s";
        std::string path = scenario;
        char* argv[] = {program.data(), option.data(), path.data()};
        lumo::core::initFromMain(3, argv);

        ::testing::internal::CaptureStderr();
        {
            VelmarinSysApp app;
            ScriptedPlayer player(app, std::move(steps), std::move(channels), kStepDeadline);
            player.start();
            result.exitCode = app.play();
            result.failure = player.failure();
            result.views = player.views();
            result.sawHistory = player.sawHistory();
        }
        result.errorLines = errorLinesBut(::testing::internal::GetCapturedStderr(), heardFile);
        result.reported = reported->lines;
    }
    result.heard = readAll(heardFile);
    return result;
}

std::string utf8(const std::u16string& text) { return lumo::text::utf16ToUtf8(text); }

// ---- A scenario of this test's own ----

// 16-bit stereo frames of the partials (frequency, amplitude), with 5 ms
// ramps at both ends.
Bytes toneFrames(const std::vector<std::pair<double, double>>& partials, double seconds) {
    Bytes frames;
    const auto count = static_cast<std::size_t>(seconds * kRate);
    const auto ramp = static_cast<std::size_t>(kRate / 200);
    for (std::size_t i = 0; i < count; ++i) {
        double value = 0;
        for (const auto& [frequency, amplitude] : partials)
            value += amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / kRate);
        if (i < ramp) value *= static_cast<double>(i) / ramp;
        if (count - i < ramp) value *= static_cast<double>(count - i) / ramp;
        const auto sample = static_cast<std::int16_t>(std::lround(32767.0 * value));
        for (int c = 0; c < kChannels; ++c) {
            frames.push_back(static_cast<std::uint8_t>(sample));
            frames.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
    return frames;
}

Bytes waveFormat() { return formatBlock(1, kChannels, static_cast<std::uint32_t>(kRate), 16, kChannels * 2); }

// The music: four notes of 0.2 s, round and round. The voice: 0.6 s of a
// low pitch with its octave.
constexpr double kNotes[] = {523.25, 659.25, 783.99, 1046.5};
constexpr double kVoicePitch = 180;
constexpr double kAbsentPitch = 2500;
constexpr std::int32_t kMusicChannel = 0;
constexpr std::int32_t kVoiceChannel = 1;

void writeSounds(const std::string& folder) {
    TempDir::makeFolder(folder);
    Bytes tune;
    for (const double note : kNotes) {
        const Bytes frames = toneFrames({{note, 0.3}}, 0.2);
        tune.insert(tune.end(), frames.begin(), frames.end());
    }
    WarWriter music;
    WarWriter::Entry entry;
    entry.data = WarWriter::waveData(waveFormat(), tune);
    entry.loopCount = -1;
    music.add(entry);
    ASSERT_TRUE(writeAll(folder + "/music.war", music.buildWar()));
    const Bytes voice = toneFrames({{kVoicePitch, 0.3}, {2 * kVoicePitch, 0.1}}, 0.6);
    ASSERT_TRUE(writeAll(folder + "/voice.wav", riffFile({{"fmt ", waveFormat()}, {"data", voice}})));
}

// A string operand: the UTF-16 units as a constant array of 16-bit values
// (type 3 of the scenario).
std::string wideText(const std::u16string& text) {
    std::string source = "PUSH_ARRAY_CONST_SHORT 3, " + std::to_string(text.size()) + "\n.i16";
    for (const char16_t unit : text) source += " " + std::to_string(static_cast<std::int16_t>(unit));
    return source;
}

CodeStream& play(CodeStream& code, std::int32_t channel, std::int32_t resource) {
    return code.command(0x110).intOperand(0, channel).intOperand(2, resource).end();
}
CodeStream& text(CodeStream& code, const std::string& line) {
    for (const char c : line) code.unit(static_cast<std::uint8_t>(c));
    return code;
}
CodeStream& clickWait(CodeStream& code) { return code.command(0x60).end(); }

// The music starts; a line; the voice with its history record and a line;
// two choices; each leads to a line of its own, and a last click ends.
Bytes playCode() {
    std::int32_t left = 0;
    std::int32_t right = 0;
    CodeStream code;
    for (int pass = 0; pass < 2; ++pass) {
        code = CodeStream();
        play(code, kMusicChannel, 0);
        clickWait(text(code, "The tide is out."));
        play(code, kVoiceChannel, 1).command(0x82).intOperand(0, 1).end();
        clickWait(text(code, "Which way?"));
        code.command(0x71).operand(1, wideText(u"Left")).operand(2, "PUSH_CODE " + std::to_string(left)).end();
        code.command(0x71).operand(1, wideText(u"Right")).operand(2, "PUSH_CODE " + std::to_string(right)).end();
        code.command(0x70).end();
        left = code.here();
        clickWait(text(code, "The left path.")).unit(26);
        right = code.here();
        clickWait(text(code, "The right path.")).unit(26);
    }
    return code.bytes;
}

void writePlayScenario(const std::string& path, const std::string& soundFolder) {
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    ScenarioBuilder()
        .codePages(932, 932, 1200)
        .options(OptionNode::map({
            {"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")},
            {"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)},
            {"Title", OptionNode::text(u"Headless Play")},
            {"Registry", OptionNode::map({{"Manufacturer", OptionNode::text(u"Velmarin")},
                                          {"Application", OptionNode::text(u"HeadlessPlay")}})},
            {"MainWindow", OptionNode::map({{"ClientWidth", OptionNode::integer(640)},
                                            {"ClientHeight", OptionNode::integer(480)}})},
            {"AudioPath", OptionNode::text(lumo::text::utf8ToUtf16(soundFolder))},
        }))
        .resources({{"music", "audio", "file-war", P{{"path", std::string("music.war")}, {"arc-index", 0}}},
                    {"voice", "audio", "file-wav", P{{"path", std::string("voice.wav")}}}})
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record({{"line", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"runs", TypeNode::reference(0)}})},
                {"i16", TypeNode::primitive(1)}})
        .variables(1, 2)
        .code(playCode())
        .writeTo(path);
}

// The highest amplitude of each frequency over the recording, in stretches
// of 2048 frames where it is louder than every other frequency given by at
// least the factor; 0 where it never is.
std::vector<double> dominantPeaks(const ToneMeter& meter, const std::vector<double>& frequencies, double factor) {
    std::vector<double> peaks(frequencies.size(), 0.0);
    for (const std::vector<double>& stretch : meter.scan(frequencies, 2048)) {
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            bool dominant = true;
            for (std::size_t j = 0; j < frequencies.size(); ++j)
                if (j != i && stretch[i] < factor * stretch[j]) dominant = false;
            if (dominant) peaks[i] = std::max(peaks[i], stretch[i]);
        }
    }
    return peaks;
}

// A point in the upper half of the window: on the picture, away from the
// text area and its buttons.
constexpr int kClickX = 320;
constexpr int kClickY = 120;

TEST(VelmarinSysApp, APlayerClicksPressesEnterAndTakesTheSecondChoiceToTheEnd) {
    TempDir folder("velmarin-headless-scenario");
    writeSounds(folder.file("sounds"));
    writePlayScenario(folder.file("play.sec5"), "sounds");
    const HeadlessRun run = playHeadless(folder.file("play.sec5"),
                                         {
                                             PlayerStep::click(Awaits::kClickWait, kClickX, kClickY),
                                             PlayerStep::key(Awaits::kClickWait, -1, SDLK_RETURN, SDL_SCANCODE_RETURN),
                                             PlayerStep::key(Awaits::kChoice, -1, SDLK_DOWN, SDL_SCANCODE_DOWN),
                                             PlayerStep::key(Awaits::kChoice, 0, SDLK_DOWN, SDL_SCANCODE_DOWN),
                                             PlayerStep::key(Awaits::kChoice, 1, SDLK_RETURN, SDL_SCANCODE_RETURN),
                                             PlayerStep::click(Awaits::kClickWait, kClickX, kClickY),
                                         },
                                         {kMusicChannel, kVoiceChannel});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.views.size(), 6u);
    EXPECT_NE(utf8(run.views[0].text).find("The tide is out."), std::string::npos) << utf8(run.views[0].text);
    EXPECT_NE(utf8(run.views[1].text).find("Which way?"), std::string::npos) << utf8(run.views[1].text);
    EXPECT_NE(utf8(run.views[5].text).find("The right path."), std::string::npos) << utf8(run.views[5].text);
    EXPECT_EQ(utf8(run.views[5].text).find("The left path."), std::string::npos) << utf8(run.views[5].text);
    EXPECT_FALSE(run.sawHistory);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << utf8(line);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "standard error: " << line;

    // Each note of the tune stands out of the others somewhere; the voice's
    // pitch is there, and a pitch neither has is not.
    const ToneMeter meter(run.heard, kChannels, kRate);
    const std::vector<double> notes(std::begin(kNotes), std::end(kNotes));
    const std::vector<double> notePeaks = dominantPeaks(meter, notes, 4.0);
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_GT(notePeaks[i], 0.1) << notes[i] << " Hz in " << meter.seconds() << " s";
    EXPECT_GT(dominantPeaks(meter, {kVoicePitch}, 1.0)[0], 0.1) << meter.seconds() << " s";
    EXPECT_LT(dominantPeaks(meter, {kAbsentPitch}, 1.0)[0], 0.01);
}

}  // namespace
}  // namespace velmarin::test
