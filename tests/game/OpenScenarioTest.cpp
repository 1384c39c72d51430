/*
 * Tests opening a scenario through tov::openScenario, with a callback standing in for the
 * missing-files box, and the text that RuntimeFileCheckerWindow composes. The fixture captures
 * error-level log lines and pins the system code page at 932 for each test. open() builds a fresh
 * AppSystem and records every list of lines the box is asked with, answering with a fixed value.
 * openWith() first writes a scenario from the given options and required files. The box tests
 * check the sort, the twenty-line cap with its count line, the 80-unit cut and the replacement of
 * control characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/shell/RuntimeFileCheckerWindow.h"
#include "game/AppSystem.h"
#include "platform/text/SystemCodePage.h"
#include "scenario/file/SecReader.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleCopy.h"
#include "tests/support/TempDir.h"

using gametest::OptionEntries;
using gametest::OptionNode;
using gametest::u16;

namespace {

class OpenScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = velmarin::test::captureLog(u"GameErrors", lumo::log::kLevelError);
        // The code page is process-wide and openScenario can change it (950 is taken below), so it
        // is saved here and restored in TearDown to keep the tests independent.
        savedCodePage_ = lumo::text::systemCodePage();
        lumo::text::setSystemCodePage(932);
    }
    void TearDown() override { lumo::text::setSystemCodePage(savedCodePage_); }

    // Opens path with a box that answers answer and counts its questions.
    bool open(const std::string& path, int answer = tov::RuntimeFileCheckerWindow::kContinue) {
        // A new system on each call, so a reader left by an earlier open goes with the old object;
        // system_ keeps the latest one for the test to inspect.
        system_ = std::make_unique<tov::AppSystem>();
        return tov::openScenario(*system_, u16(path), tov::kSystemName, tov::kCompatibleVersion,
                                 tov::kExtensionVersion, [this, answer](const std::vector<std::u16string>& lines) {
                                     // asked_ is never cleared here, so it grows across calls
                                     // within a test; a test that expects one box per open clears
                                     // it itself.
                                     asked_.push_back(lines);
                                     return answer;
                                 });
    }
    bool openWith(const OptionEntries& options, const std::vector<std::u16string>& required = {},
                  int answer = tov::RuntimeFileCheckerWindow::kContinue) {
        auto builder = gametest::scenarioBuilder();
        builder.options(OptionNode::map(options));
        // With no required files, the builder's list is left as it is rather than set empty.
        if (!required.empty()) builder.requiredFiles(required);
        // Every call overwrites the same game.sec5, so the message checks below can name that one
        // path.
        builder.writeTo(dir_.file("game.sec5"));
        return open(dir_.file("game.sec5"), answer);
    }

    velmarin::test::TempDir dir_{"velmarin-open"};
    std::shared_ptr<velmarin::test::CapturingOutput> log_;
    std::unique_ptr<tov::AppSystem> system_;
    std::vector<std::vector<std::u16string>> asked_;
    std::uint32_t savedCodePage_ = 932;
};

// The options that pass, with key replaced by value or, without one, left out.
OptionEntries withOption(const std::string& key, std::optional<OptionNode> value) {
    // erase_if drops every entry with the key, and the new value is appended at the end; with
    // nullopt the key is simply absent from the options.
    OptionEntries options = gametest::gameOptions();
    std::erase_if(options, [&](const auto& entry) { return entry.first == key; });
    if (value) options.push_back({key, *value});
    return options;
}

TEST_F(OpenScenarioTest, AMissingPathIsNamedAsItIs) {
    // The percent sign and the space must reach the message unchanged.
    const std::string path = dir_.file("100% missing.sec5");
    EXPECT_FALSE(open(path));
    // A file that cannot be opened leaves no reader, unlike a refused one, which keeps it.
    EXPECT_EQ(system_->getSecReader(), nullptr);
    ASSERT_FALSE(log_->lines.empty());
    EXPECT_EQ(log_->lines.back(), u"Cannot open the scenario file.\n[" + u16(path) + u"]");
}

TEST_F(OpenScenarioTest, TheSystemAndItsCommandSetMustMatch) {
    struct Case {
        const char* what;
        OptionEntries options;
        bool accepted;
    };
    // Extensions 0 and 1 pass and 2 does not, a compatible version must be present and equal, and
    // the system name is compared with its letter case.
    const Case cases[] = {
        {"as made", gametest::gameOptions(), true},
        {"extension 1", withOption("CODE_CMD_EXTENSION_VER", OptionNode::integer(1)), true},
        {"extension 0", withOption("CODE_CMD_EXTENSION_VER", OptionNode::integer(0)), true},
        {"extension 2", withOption("CODE_CMD_EXTENSION_VER", OptionNode::integer(2)), false},
        {"no compatible version", withOption("CODE_CMD_COMPATIBLE_VER", std::nullopt), false},
        {"compatible version 1", withOption("CODE_CMD_COMPATIBLE_VER", OptionNode::integer(1)), false},
        {"name in other letter case", withOption("CODE_CMD_SYSTEM_NAME", OptionNode::text(u"Velmarin_sys")), false},
        {"no name", withOption("CODE_CMD_SYSTEM_NAME", std::nullopt), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_->lines.clear();
        EXPECT_EQ(openWith(c.options), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(log_->lines.empty());
        } else {
            ASSERT_EQ(log_->lines.size(), 1u);
            EXPECT_EQ(log_->lines[0], u"Unsupported scenario file.");
            // The reader stays with the system object and goes with it.
            EXPECT_NE(system_->getSecReader(), nullptr);
        }
    }
}

// The box keeps its short text; the log names the file and every test it failed.
TEST_F(OpenScenarioTest, TheLogSaysWhichScenarioWasRefusedAndWhy) {
    // A capture at warning level also receives the error line, which is why the details end with
    // "Unsupported scenario file."
    const auto details = velmarin::test::captureLog(u"GameWarnings", lumo::log::kLevelWarning);
    const std::u16string name = u"it is made for the system \"Velmarin_sys\", this program is \"velmarin_sys\"";
    // A compatible version that is absent is reported as -1.
    const std::u16string version = u"its command set version is -1, this program's is 0";
    const std::u16string extension = u"its command set extension is 2, this program's goes up to 1";
    OptionEntries allWrong = withOption("CODE_CMD_SYSTEM_NAME", OptionNode::text(u"Velmarin_sys"));
    // All three faults at once; the reasons are joined with "; " in the order name, version,
    // extension, whatever the order of the options.
    std::erase_if(allWrong, [](const auto& entry) { return entry.first == "CODE_CMD_COMPATIBLE_VER"; });
    allWrong.push_back({"CODE_CMD_EXTENSION_VER", OptionNode::integer(2)});
    struct Case {
        const char* what;
        OptionEntries options;
        std::u16string reason;
    };
    const Case cases[] = {
        {"name in other letter case", withOption("CODE_CMD_SYSTEM_NAME", OptionNode::text(u"Velmarin_sys")), name},
        {"no compatible version", withOption("CODE_CMD_COMPATIBLE_VER", std::nullopt), version},
        {"extension 2", withOption("CODE_CMD_EXTENSION_VER", OptionNode::integer(2)), extension},
        {"all three", allWrong, name + u"; " + version + u"; " + extension},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_->lines.clear();
        details->lines.clear();
        EXPECT_FALSE(openWith(c.options));
        EXPECT_EQ(log_->lines, std::vector<std::u16string>{u"Unsupported scenario file."});
        EXPECT_EQ(details->lines, (std::vector<std::u16string>{u"The scenario file " + u16(dir_.file("game.sec5")) +
                                                                    u" is refused: " + c.reason + u".",
                                                                u"Unsupported scenario file."}));
    }
}

TEST_F(OpenScenarioTest, AnotherCodePageIsTakenWhenTheSystemCanConvertIt) {
    EXPECT_TRUE(openWith(gametest::gameOptions({{"CodePage", OptionNode::integer(950)}})));
    EXPECT_EQ(lumo::text::systemCodePage(), 950u);
    EXPECT_TRUE(log_->lines.empty());

    // Neither page can be taken: the open fails, the system page stays 932 and the message names
    // both pages.
    for (const std::int32_t page : {1200, 99999}) {
        SCOPED_TRACE(page);
        // Reset before each case so the message's current page is 932 even if an earlier open had
        // changed it.
        lumo::text::setSystemCodePage(932);
        log_->lines.clear();
        EXPECT_FALSE(openWith(gametest::gameOptions({{"CodePage", OptionNode::integer(page)}})));
        EXPECT_EQ(lumo::text::systemCodePage(), 932u);
        ASSERT_EQ(log_->lines.size(), 1u);
        EXPECT_EQ(log_->lines[0], u"Scenario file requires Code Page " + u16(std::to_string(page)) +
                                      u".\nThe current Code Page(ACP) in this computer is 932.");
    }
    lumo::text::setSystemCodePage(932);
    // A page equal to the current one, or 0, opens without a change.
    EXPECT_TRUE(openWith(gametest::gameOptions({{"CodePage", OptionNode::integer(932)}})));
    EXPECT_TRUE(openWith(gametest::gameOptions({{"CodePage", OptionNode::integer(0)}})));
}

// The folder exists as "data" and the file as "X.BIN", yet "DATA\x.bin" is found, and no box is
// asked.
TEST_F(OpenScenarioTest, RequiredFilesAreFoundWithoutRegardToLetterCase) {
    velmarin::test::TempDir::makeFolder(dir_.file("data"));
    std::ofstream(dir_.file("data/X.BIN")) << "x";
    EXPECT_TRUE(openWith(gametest::gameOptions(), {u"DATA\\x.bin"}));
    EXPECT_TRUE(asked_.empty());
}

// A folder is not a file, so "movies" is listed, while present.dat is not; each line is the name
// as required, followed by the path it was looked for at, with slashes.
TEST_F(OpenScenarioTest, FoldersAndAbsentFilesAreListedInOneBox) {
    velmarin::test::TempDir::makeFolder(dir_.file("movies"));
    std::ofstream(dir_.file("present.dat")) << "x";
    const std::vector<std::u16string> required = {u"movies", u"present.dat", u"sound\\gone.ogg"};
    const std::u16string folder = u16(dir_.path());
    const std::vector<std::u16string> expected = {u"movies (" + folder + u"/movies)",
                                                  u"sound\\gone.ogg (" + folder + u"/sound/gone.ogg)"};

    EXPECT_TRUE(openWith(gametest::gameOptions(), required, tov::RuntimeFileCheckerWindow::kContinue));
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], expected);

    // Abort makes the open fail, after asking once more.
    EXPECT_FALSE(openWith(gametest::gameOptions(), required, tov::RuntimeFileCheckerWindow::kAbort));
    ASSERT_EQ(asked_.size(), 2u);
    // A box that could not be shown lets the start go on.
    EXPECT_TRUE(openWith(gametest::gameOptions(), required, 0));
}

// The bundled sample lists the files it needs: whole, it opens without the
// box; with a picture archive renamed away, the box names that archive, and
// only it, with where it was looked for.
TEST_F(OpenScenarioTest, TheBundledSampleNamesTheArchiveItLacks) {
    EXPECT_TRUE(open(velmarin::test::copySample(VELMARIN_SAMPLE, dir_.file("whole"))));
    EXPECT_TRUE(asked_.empty());
    for (const char* archive : velmarin::test::kSamplePictureArchives) {
        SCOPED_TRACE(archive);
        asked_.clear();
        const std::string folder = dir_.file(std::string("without-") + archive);
        // The box is answered with Abort, so the open fails; asked_ must hold exactly one box with
        // exactly one line.
        EXPECT_FALSE(open(velmarin::test::copySample(VELMARIN_SAMPLE, folder, archive),
                          tov::RuntimeFileCheckerWindow::kAbort));
        const std::u16string name = u16(archive);
        EXPECT_EQ(asked_, std::vector<std::vector<std::u16string>>{{name + u" (" + u16(folder) + u"/" + name + u")"}});
    }
}

// The lines come unsorted and are listed sorted, between the two explanations with a blank line on
// each side.
TEST(RuntimeFileCheckerWindowTest, ListsTheLinesSortedBetweenTheExplanations) {
    const std::vector<std::u16string> lines = {u"b.dat (/g/b.dat)", u"A.dat (/g/A.dat)", u"c.dat (/g/c.dat)"};
    const tov::RuntimeFileCheckerWindow box(lines);
    EXPECT_EQ(box.composeText(),
              u"The following files is missing.\n\nA.dat (/g/A.dat)\nb.dat (/g/b.dat)\nc.dat (/g/c.dat)\n\n"
              u"Try re-install and restart application.");
    // No box under the headless video driver: the start goes on.
    EXPECT_EQ(box.doModal(), 0);
}

// The lines between the first explanation and the second: the blank line after
// the first, the listed lines, a blank line, the second.
std::vector<std::u16string> listedLines(const std::u16string& text) {
    // The text is split at every line break; the piece after the last break, or the whole text
    // when there is none, is the last line.
    std::vector<std::u16string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(u'\n', at);
        lines.push_back(text.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at));
        if (end == std::u16string::npos) break;
        at = end + 1;
    }
    // Five lines at least: the explanation, a blank, one listed line, a blank and the closing
    // line; with fewer, the failure is recorded and nothing is listed.
    EXPECT_GE(lines.size(), 5u);
    if (lines.size() < 5) return {};
    EXPECT_EQ(lines.front(), u"The following files is missing.");
    EXPECT_EQ(lines[1], u"");
    EXPECT_EQ(lines[lines.size() - 2], u"");
    EXPECT_EQ(lines.back(), u"Try re-install and restart application.");
    return {lines.begin() + 2, lines.end() - 2};
}

// The three digits come from 1000 + i with its first digit dropped, so for i = 7 the name is stem
// + "007.dat"; this holds for i below 1000.
std::u16string numbered(const char16_t* stem, std::size_t i) {
    const std::string digits = std::to_string(1000 + i).substr(1);
    return stem + u16(digits) + u".dat";
}

// The box cannot scroll: it lists the first twenty lines in the order it
// shows them and counts the rest. The names come in the reverse of that order,
// every other one capitalised, so a cut before the sort, or a sort by code
// unit (capitals first), lists other names.
TEST(RuntimeFileCheckerWindowTest, ListsTheFirstTwentyInItsOrderAndCountsTheRest) {
    struct Case {
        std::size_t missing;
        std::u16string moreLine;  // empty: none
    };
    // 21 names list twenty and "(1 more)"; 500 list twenty and "(480 more)".
    const Case cases[] = {{1, u""}, {20, u""}, {21, u"(1 more)"}, {500, u"(480 more)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        std::vector<std::u16string> names;
        // Names are added from i = missing-1 down to 0, odd ones with "Sound/"; the expected list
        // is i = 0 to 19 ascending, which only a sort that ignores letter case gives.
        for (std::size_t i = c.missing; i-- > 0;) names.push_back(numbered(i % 2 ? u"Sound/" : u"sound/", i));
        std::vector<std::u16string> expected;
        for (std::size_t i = 0; i < std::min<std::size_t>(c.missing, 20); ++i)
            expected.push_back(numbered(i % 2 ? u"Sound/" : u"sound/", i));
        // An empty moreLine means no count line is expected.
        if (!c.moreLine.empty()) expected.push_back(c.moreLine);
        EXPECT_EQ(listedLines(tov::RuntimeFileCheckerWindow(names).composeText()), expected);
    }
}

std::u16string repeated(char16_t unit, std::size_t count) { return std::u16string(count, unit); }

// Masking with 0xFC00 tells high surrogates (0xD800) from low ones (0xDC00); a low one not taken
// as part of a pair, or a high one without a following low, is lone; a valid pair is skipped as a
// whole.
bool hasLoneSurrogate(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = (text[i] & 0xFC00) == 0xD800;
        const bool low = (text[i] & 0xFC00) == 0xDC00;
        const bool nextLow = i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00;
        if (low || (high && !nextLow)) return true;
        if (high) ++i;
    }
    return false;
}

// A line the box shows is at most 80 units long: a longer one keeps its
// first 39 and last 40 units around an ellipsis, moved by one where a cut
// would split a surrogate pair; a line break or other control character in
// a name shows as U+FFFD, so one file stays one line.
TEST(RuntimeFileCheckerWindowTest, LongLinesAreCutInTheMiddleAndControlsShowAsReplacements) {
    // One code point, two UTF-16 units.
    const std::u16string face = u"\U0001F600";
    const std::u16string longName = u"start" + repeated(u'x', 5000) + u"/end.ogg";
    struct Case {
        const char* what;
        std::u16string line;
        std::u16string shown;
    };
    // For 81 units the 40th unit gives way: 39 + ellipsis + 40 = 80. With the pair at units 39-40
    // the head stops at 38; with the pair just before the last 39 units, the tail would start on
    // its low half, so the tail keeps 39, giving 79 units. "\r\n" becomes two replacements, and
    // DEL is replaced too.
    const Case cases[] = {
        {"80 units", repeated(u'a', 80), repeated(u'a', 80)},
        {"81 units", repeated(u'a', 39) + u"b" + repeated(u'c', 41),
         repeated(u'a', 39) + u"\u2026" + repeated(u'c', 40)},
        {"thousands of units", longName,
         longName.substr(0, 39) + u"\u2026" + longName.substr(longName.size() - 40)},
        {"a pair across the head's end", repeated(u'a', 38) + face + repeated(u'b', 200),
         repeated(u'a', 38) + u"\u2026" + repeated(u'b', 40)},
        {"a pair across the tail's start", repeated(u'a', 200) + face + repeated(u'b', 39),
         repeated(u'a', 39) + u"\u2026" + repeated(u'b', 39)},
        {"line breaks and a tab", u"a\nb\r\nc\td\u007F", u"a\uFFFDb\uFFFD\uFFFDc\uFFFDd\uFFFD"},
        {"a pair that fits", face + u"x", face + u"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::u16string> lines = {c.line};
        const std::vector<std::u16string> shown = listedLines(tov::RuntimeFileCheckerWindow(lines).composeText());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.shown);
        EXPECT_LE(shown[0].size(), tov::RuntimeFileCheckerWindow::kMaxLineUnits);
        EXPECT_FALSE(hasLoneSurrogate(shown[0]));
    }
}

// However many and however long the names, the box's text stays within
// twenty-one lines of 80 units and the two explanations.
TEST(RuntimeFileCheckerWindowTest, TheTextStaysBoundedWhateverTheNames) {
    // A thousand names of 4001 units, each holding a line break: cut, they still make twenty
    // 80-unit lines and "(980 more)", that is 1000 less 20, and the bound allows 21 lines of 81
    // units, line breaks included, plus 200 for the explanations.
    const std::vector<std::u16string> names(1000, repeated(u'n', 2000) + u"\n" + repeated(u'm', 2000));
    const std::u16string text = tov::RuntimeFileCheckerWindow(names).composeText();
    EXPECT_LT(text.size(), 21u * 81u + 200u);
    EXPECT_EQ(listedLines(text).size(), 21u);
    EXPECT_EQ(listedLines(text).back(), u"(980 more)");
}

}  // namespace
