// The sample scenario bundled with the game program, stepped as the program
// steps it with every command but the flow recorded: the title with its
// event loop (which the recorder leaves at once), saving and loading switched
// on after it, the set-up before the first line, two chapters each saved as the
// automatic save, a history point and a click wait on every page, the choice
// leading to two different pages, and the music faded out before the last
// click ends it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/DecoderCmdExecutor.h"
#include "platform/text/Utf8.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "tests/support/MockCodeCmdExecutor.h"

namespace {

constexpr std::int32_t kPlay = 0x110;
constexpr std::int32_t kWaitChoice = 0x70;
constexpr std::int32_t kAddChoice = 0x71;
constexpr std::int32_t kSaveGame = 0x40;
constexpr std::int32_t kSetChapter = 0x44;

class StopListener : public tov::DecoderListener {
public:
    void onDecoderStopped(tov::Decoder*, std::int32_t reason) override { reasons.push_back(reason); }
    std::vector<std::int32_t> reasons;
};

// Records the commands as the mock does; besides, reads what a sound to play
// and a choice are, and takes the choice numbered `take` at the wait.
class SampleRecorder : public velmarin::test::MockCodeCmdExecutor {
public:
    SampleRecorder(std::vector<std::int32_t> codes, std::size_t take)
        : MockCodeCmdExecutor(std::move(codes)), take_(take) {}

    void execute(std::int32_t code, tov::CodeReader* reader, tov::Decoder* decoder) override {
        if (code != kPlay && code != kAddChoice && code != kWaitChoice && code != kSaveGame && code != kSetChapter) {
            MockCodeCmdExecutor::execute(code, reader, decoder);
            return;
        }
        log.push_back("execute " + std::to_string(code));
        std::int32_t channel = 0;
        std::int32_t resource = -1;
        std::u16string text;
        std::optional<std::uint32_t> target;
        for (std::uint8_t key; (key = reader->readOperandKey()) != tov::kOperandListEnd;) {
            if (code == kPlay && key == 0) channel = reader->readInt();
            else if (code == kPlay && key == 2) resource = reader->readInt();
            else if (code == kAddChoice && key == 1) text = reader->readWString();
            else if (code == kAddChoice && key == 2) target = reader->readPointer();
            else if (code == kSetChapter && key == 0) chapters.push_back(reader->readWString());
            else if (code == kSaveGame && key == 1) saves.push_back(reader->readWString());
            else reader->evaluateDiscard();
        }
        if (code == kPlay) plays.push_back({channel, resource});
        if (code == kAddChoice) choices.push_back({text, target});
        if (code == kWaitChoice && take_ < choices.size() && choices[take_].target)
            reader->setPosition(static_cast<std::int32_t>(*choices[take_].target));
        decoder->finishCommand(true);
    }

    struct Play {
        std::int32_t channel;
        std::int32_t resource;
    };
    struct Choice {
        std::u16string text;
        std::optional<std::uint32_t> target;
    };
    std::vector<Play> plays;
    std::vector<Choice> choices;
    std::vector<std::u16string> chapters;
    std::vector<std::u16string> saves;  // the file names of 0x40

private:
    std::size_t take_;
};

// One pass through the sample taking the given choice.
struct SampleRun {
    std::vector<std::string> steps;  // command names; runs of text and ruby are one "text"
    std::vector<std::u16string> texts;
    std::vector<SampleRecorder::Play> plays;
    std::vector<SampleRecorder::Choice> choices;
    std::vector<std::u16string> chapters;
    std::vector<std::u16string> saves;
    std::vector<std::int32_t> stops;
};

std::string nameOf(const std::string& entry) {
    const std::int32_t code = std::stoi(entry.substr(entry.find(' ') + 1));
    if (code == tov::kTextRunCode || code == 0x1F9) return "text";
    char name[9];
    std::snprintf(name, sizeof name, "%X", static_cast<unsigned>(code));
    return name;
}

SampleRun runSample(tov::SecReader& sec, std::size_t take) {
    auto vars = tov::VariableManager::create(sec);
    EXPECT_TRUE(vars);
    auto timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder(vars.get(), nullptr, &sec, timer);
    tov::DecoderCmdExecutor flow;
    SampleRecorder commands({tov::kTextRunCode, kSaveGame, 0x41, 0x43, kSetChapter, 0x47, 0x60, 0x61, kWaitChoice,
                             kAddChoice, 0x82, 0xA0, 0xA1, 0xA3, 0xA5, 0xA6, kPlay, 0x111, 0x140, 0x181, 0x1B0, 0x1B1,
                             0x1B2, 0x1C0, 0x1D0, 0x1D1, 0x1D2, 0x1D3, 0x1F1, 0x1F5, 0x1F7, 0x1F8, 0x1F9, 0x1FA, 0x200},
                            take);
    StopListener listener;
    decoder.addExecutor(&flow);
    decoder.addExecutor(&commands);
    decoder.addListener(&listener);
    decoder.start();
    for (int runs = 0; timer->pending && runs < 1000; ++runs) {
        timer->pending = nullptr;
        decoder.runSlice();
    }
    SampleRun run;
    for (const std::string& entry : commands.log) {
        const std::string name = nameOf(entry);
        if (name != "text" || run.steps.empty() || run.steps.back() != "text") run.steps.push_back(name);
    }
    run.texts = commands.texts;
    run.plays = commands.plays;
    run.choices = commands.choices;
    run.chapters = commands.chapters;
    run.saves = commands.saves;
    run.stops = listener.reasons;
    return run;
}

class SampleScenario : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sec_.open(lumo::text::utf8ToUtf16(VELMARIN_SAMPLE_SCENARIO))); }

    std::string resourceName(std::int32_t index) const {
        const tov::ResourceEntry* entry = sec_.getResource(index);
        return entry ? entry->name.str() : std::string();
    }

    tov::SecReader sec_;
};

TEST_F(SampleScenario, ItsPicturesAndSoundsLieBesideIt) {
    const std::u16string none;
    EXPECT_EQ(sec_.getOptionString("Title", none), u"Velmarin Trial");
    const std::filesystem::path folder = std::filesystem::path(VELMARIN_SAMPLE_SCENARIO).parent_path();
    for (const char* file : {"sample.iar", "buttons.iar", "title.iar", "sample_sounds/music.war", "sample_sounds/voice.wav"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
}

std::vector<std::u16string> texts(const tov::SecOptionTuplePtr& tuple) {
    std::vector<std::u16string> out;
    if (!tuple) return out;
    for (const tov::SecOptionPtr& element : tuple->elements)
        if (const auto text = tov::castToOptionString(element)) out.push_back(text->value);
    return out;
}

// The game's options: scrambled saves that carry their history points, the
// save at every exit, twenty pages of rewinding, the key strokes, the main
// menu's commands, the settings window's three tabs and one feature.
TEST_F(SampleScenario, ItsOptionsMakeItAGameThatSavesAndLoads) {
    EXPECT_NE(sec_.getOptionInt("ContextKey", 0) & 0xFF, 0);
    EXPECT_EQ(sec_.getOptionInt("SaveGameContextQueue", 0), 1);
    EXPECT_EQ(sec_.getOptionInt("SaveOnExitEnabled", 0), 1);
    EXPECT_EQ(tov::getOptionInt(sec_.getOptionMap("UserCmdRewind"), "MaxCount", 0), 20);
    EXPECT_EQ(texts(sec_.getOptionTuple("InitialKeyMap")),
              (std::vector<std::u16string>{u"Esc:Scenario.MainMenu", u"MouseRButton:Scenario.MainMenu",
                                           u"Ctrl+S:Scenario.QuickSave", u"Ctrl+L:Scenario.QuickLoad",
                                           u"BackSpace:Scenario.Rewind", u"Tab:Scenario.FastForwardOn",
                                           u"/Tab:Scenario.FastForwardOff", u"F2:Scenario.Config",
                                           u"MouseWheelPositive:Scenario.MessageHistory"}));

    // The commands of the main menu, the submenu's after its own.
    std::vector<std::u16string> commands;
    const auto walk = [&commands](const auto& self, const tov::SecOptionTuplePtr& items) -> void {
        ASSERT_TRUE(items);
        for (const tov::SecOptionPtr& item : items->elements) {
            if (const auto text = tov::castToOptionString(item)) {
                commands.push_back(text->value);
                continue;
            }
            const tov::SecOptionMapPtr map = tov::castToOptionMap(item);
            ASSERT_TRUE(map);
            const std::u16string type = tov::getOptionString(map, "Type", u"Toggle");
            if (type == u"SubMenu") {
                self(self, tov::castToOptionTuple(map->find("Items")));
            } else {
                std::u16string command = tov::getOptionString(map, "On", u"");
                if (type == u"Toggle") command += u"/" + tov::getOptionString(map, "Off", u"");
                commands.push_back(command);
            }
        }
    };
    const tov::SecOptionMapPtr menu = sec_.getOptionMap("MainMenu");
    ASSERT_TRUE(menu);
    walk(walk, tov::castToOptionTuple(menu->find("Items")));
    EXPECT_EQ(commands, (std::vector<std::u16string>{u"Save", u"Load", u"QuickSave", u"QuickLoad", u"Rewind",
                                                     u"AutoClickOn/AutoClickOff", u"Config", u"MainMenuCancel",
                                                     u"Exit"}));

    // General with its items, Audio over three classes that each have a test sound, Key.
    const tov::SecOptionMapPtr window = sec_.getOptionMap("ConfigWindow");
    ASSERT_TRUE(window);
    const tov::SecOptionTuplePtr tabs = tov::castToOptionTuple(window->find("Tabs"));
    ASSERT_TRUE(tabs);
    std::vector<std::u16string> types;
    for (const tov::SecOptionPtr& tab : tabs->elements)
        types.push_back(tov::getOptionString(tov::castToOptionMap(tab), "Type", u""));
    EXPECT_EQ(types, (std::vector<std::u16string>{u"General", u"Audio", u"Key"}));
    EXPECT_EQ(texts(tov::castToOptionTuple(tov::castToOptionMap(tabs->elements.at(0))->find("Items"))),
              (std::vector<std::u16string>{u"UserMessageSpeed", u"AutoClickWait", u"ResumeOnStartup", u"-",
                                           u"@MessagePreview"}));
    const tov::SecOptionTuplePtr classes = sec_.getOptionTuple("AudioClasses");
    ASSERT_TRUE(classes);
    ASSERT_EQ(classes->elements.size(), 3u);
    std::vector<std::string> testSounds;
    for (const tov::SecOptionPtr& entry : classes->elements) {
        const tov::SecOptionMapPtr audioClass = tov::castToOptionMap(entry);
        ASSERT_TRUE(audioClass);
        const auto test = std::dynamic_pointer_cast<tov::SecOptionResource>(audioClass->find("TestResource"));
        ASSERT_TRUE(test);
        testSounds.push_back(resourceName(test->value));
    }
    EXPECT_EQ(testSounds, (std::vector<std::string>{"music", "voice", "tune"}));

    // One feature, without files or pictures, so always available.
    const tov::SecOptionTuplePtr features = sec_.getOptionTuple("Features");
    ASSERT_TRUE(features);
    ASSERT_EQ(features->elements.size(), 1u);
    const tov::SecOptionMapPtr feature = tov::castToOptionMap(features->elements[0]);
    ASSERT_TRUE(feature);
    EXPECT_FALSE(tov::getOptionString(feature, "Id", u"").empty());
    EXPECT_FALSE(feature->find("Files"));
    EXPECT_FALSE(feature->find("Images"));
}

// Both ways through: the title, saving and loading switched on after it,
// the same set-up and first pages, the choice, then a page of each branch's
// own before the music fades and the last click ends.
TEST_F(SampleScenario, EveryPageWaitsForAClickAndTheChoiceLeadsToTwoEndings) {
    // The title's three pictures, the button taking the mouse, its handler,
    // the blinking timer with its handler, the event loop; then its handlers
    // and timers go.
    const std::vector<std::string> title = {"A3", "A3", "181", "A3", "1C0", "1D1", "1D0", "1D3", "1B0", "1B2", "1D2"};
    const std::vector<std::string> setUp = {"1F1", "1F5", "200", "1FA", "61", "140", "A1", "A3", "A6"};
    std::vector<std::string> expected = {"110", "A0"};
    expected.insert(expected.end(), title.begin(), title.end());
    expected.insert(expected.end(), {"41", "43"});
    expected.insert(expected.end(), setUp.begin(), setUp.end());
    for (const char* step : {"44", "47", "40", "110", "82", "text", "60", "47", "1F7", "text", "60", "47",
                             "1F7", "text", "1F8", "71", "1F8", "71", "70", "44", "47", "40", "1F7", "text", "60", "111",
                             "47", "1F7", "text", "60"})
        expected.push_back(step);

    std::vector<std::u16string> branchPages;
    for (std::size_t take = 0; take < 2; ++take) {
        const SampleRun run = runSample(sec_, take);
        EXPECT_EQ(run.steps, expected) << "choice " << take;
        EXPECT_EQ(run.stops, (std::vector<std::int32_t>{1})) << "choice " << take;
        // The music loops on channel 0 from the start, the voice on channel 1 before the first line.
        ASSERT_EQ(run.plays.size(), 2u);
        EXPECT_EQ(run.plays[0].channel, 0);
        EXPECT_EQ(resourceName(run.plays[0].resource), "music");
        EXPECT_EQ(run.plays[1].channel, 1);
        EXPECT_EQ(resourceName(run.plays[1].resource), "voice");
        // Two chapters, each saved as the automatic save at its start.
        ASSERT_EQ(run.chapters.size(), 2u);
        EXPECT_NE(run.chapters[0], run.chapters[1]);
        EXPECT_EQ(run.saves, (std::vector<std::u16string>{u"autosave.sdt.bak", u"autosave.sdt.bak"}));
        ASSERT_EQ(run.choices.size(), 2u);
        EXPECT_NE(run.choices[0].text, run.choices[1].text);
        EXPECT_FALSE(run.choices[0].text.empty());
        // The page after the choice, of the branch taken.
        std::u16string page;
        for (const std::u16string& text : run.texts) page += text;
        branchPages.push_back(page);
    }
    EXPECT_NE(branchPages[0], branchPages[1]);
}

}  // namespace
