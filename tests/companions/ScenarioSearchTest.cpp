/*
 * Checks how findScenarioFile picks a scenario and how CompanionContext::init reacts when that
 * scenario cannot be read. With arguments, the greatest one by UTF-16 code-unit comparison is
 * returned as it is, with no box shown. Without arguments, the program folder is listed for names
 * ending in the lower-case extension, folders included. A missing folder or no match returns an
 * empty string and shows the not-found box. Folder names that are not UTF-8 are checked through
 * both the argument path and the listing path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "programs/companion/CompanionContext.h"
#include "programs/companion/ScenarioSearch.h"
#include "programs/tov5_settings/model/SettingsTexts.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/support/TempDir.h"

using companiontest::BoxCall;
using companiontest::FakeBoxes;
using companiontest::OptionNode;
using companiontest::u16;
using velmarin::test::TempDir;

namespace {

// Every test uses the settings tool's texts, so the expected box captions and messages below come
// from them.
const companion::CompanionTexts& texts() { return tov5settings::settingsToolTexts(); }

// The box expected when no scenario is found, and the one expected when init cannot open the
// scenario it chose.
const BoxCall kNotFound{u"エラー報告", u"シナリオファイルが見つかりませんでした。", false};
const BoxCall kCannotOpenScenario{u"エラー報告", u"シナリオファイルが開けませんでした。", false};

// Writes one byte, so the file exists but its content is no readable scenario.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

}  // namespace

TEST(ScenarioSearchTest, TheGreatestArgumentIsTakenWhetherItExistsOrNot) {
    struct Case {
        std::vector<std::u16string> arguments;
        std::u16string chosen;
    };
    // In the last case U+1F600 is the pair D83D DE00, and 0xFF01 is greater than 0xD83D, so the
    // full-width sign wins.
    const Case cases[] = {
        {{u"b.sec5", u"a.sec5"}, u"b.sec5"},
        {{u"a.sec5", u"b.sec5"}, u"b.sec5"},
        {{u"only.txt"}, u"only.txt"},
        // A path that begins another is the smaller.
        {{u"dir/game.sec5", u"dir/game.sec5x", u"dir/game"}, u"dir/game.sec5x"},
        // Code units, not code points: U+FF01 is above the high surrogate of U+1F600.
        {{u"\uFF01.sec5", u"\U0001F600.sec5"}, u"\uFF01.sec5"},
    };
    for (const Case& c : cases) {
        FakeBoxes boxes;
        // The folder given does not exist, so the result comes from the arguments alone, and no
        // box is shown although none of these files exists.
        EXPECT_EQ(companion::findScenarioFile(c.arguments, u"/nowhere/", boxes, texts()), c.chosen);
        EXPECT_TRUE(boxes.calls.empty());
    }
}

TEST(ScenarioSearchTest, WithoutArgumentsTheProgramFolderIsSearchedCaseSensitively) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string chosen;  // empty: none found
    };
    // Upper- and mixed-case extensions do not match, a folder named with the extension does, and
    // c.sec5.bak is left out because the name must end in the extension.
    const Case cases[] = {
        {"only an upper-case extension", {"X.SEC5", "x.Sec5"}, {}, ""},
        {"a folder with the extension", {"readme.txt"}, {"y.sec5"}, "y.sec5"},
        {"the greatest name", {"a.sec5", "b.sec5", "c.sec5.bak", "d.txt"}, {}, "b.sec5"},
        {"nothing at all", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("velmarin-companion");
        for (const std::string& name : c.files) touch(dir.file(name));
        for (const std::string& name : c.folders) TempDir::makeFolder(dir.file(name));
        FakeBoxes boxes;
        // The folder is passed with a trailing slash, and a chosen file comes back as that folder
        // plus its name.
        const std::u16string chosen = companion::findScenarioFile({}, u16(dir.path() + "/"), boxes, texts());
        if (c.chosen.empty()) {
            EXPECT_EQ(chosen, u"");
            EXPECT_EQ(boxes.calls, std::vector<BoxCall>{kNotFound});
        } else {
            EXPECT_EQ(chosen, u16(dir.file(c.chosen)));
            EXPECT_TRUE(boxes.calls.empty());
        }
    }
}

TEST(ScenarioSearchTest, AnUnknownProgramFolderFindsNothing) {
    FakeBoxes boxes;
    // An empty program folder lists nothing, so the not-found box is shown.
    EXPECT_EQ(companion::findScenarioFile({}, u"", boxes, texts()), u"");
    EXPECT_EQ(boxes.calls, std::vector<BoxCall>{kNotFound});
}

TEST(ScenarioSearchTest, AScenarioThatCannotBeReadEndsTheStartUp) {
    TempDir dir("velmarin-companion");
    touch(dir.file("broken.sec5"));
    // A missing file and a one-byte file fail alike: the argument is taken without an existence
    // check, so the failure comes when init opens it, with the cannot-open box rather than the
    // not-found one.
    for (const std::string& path : {dir.file("missing.sec5"), dir.file("broken.sec5")}) {
        SCOPED_TRACE(path);
        FakeBoxes boxes;
        companion::CompanionContext context;
        EXPECT_FALSE(context.init({u16(path)}, u"", boxes, texts()));
        EXPECT_EQ(boxes.calls, std::vector<BoxCall>{kCannotOpenScenario});
    }
}

// A folder name that is not UTF-8 reaches the file system as the bytes it was,
// whether it came as an argument or from the folder's listing.
TEST(ScenarioSearchTest, AScenarioInAFolderWhoseNameIsNotUtf8Opens) {
    TempDir dir("velmarin-companion");
    // The folder name's bytes are not valid UTF-8.
    const std::string folder = dir.file("\xff\xfe-\x82\xa0");
    TempDir::makeFolder(folder);
    companiontest::writeScenario(folder + "/game.sec5", {{"Title", OptionNode::text(u"Bytes")}});

    FakeBoxes boxes;
    companion::CompanionContext byArgument;
    ASSERT_TRUE(byArgument.init({u16(folder + "/game.sec5")}, u"", boxes, texts()));
    EXPECT_EQ(byArgument.title, u"Bytes");
    EXPECT_EQ(byArgument.baseFolder, u16(folder + "/"));

    companion::CompanionContext byListing;
    // The same FakeBoxes serves both inits, so the empty check below covers both of them.
    ASSERT_TRUE(byListing.init({}, u16(folder + "/"), boxes, texts()));
    EXPECT_EQ(byListing.title, u"Bytes");
    EXPECT_TRUE(boxes.calls.empty());
}
