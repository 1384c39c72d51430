/*
 * Checks that the save-data manager's start-up refuses, with a false result, a scenario it cannot
 * find or cannot open, and reports it in its own texts. With no arguments and an empty data folder
 * no scenario is found. A named scenario that is an empty file cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SingleInstanceMutex.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/CompanionStartup.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"
#include "tests/companions/CompanionTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

using companiontest::BoxCall;
using companiontest::FakeBoxes;
using companiontest::u16;

// The save-data manager's start-up says what went wrong in its own words,
// from its string table, in boxes captioned "Error Report".
TEST(UserDataManagerStartTest, AMissingOrUnreadableScenarioIsReportedWithTheToolsTexts) {
    velmarin::test::TempDir dir("velmarin-userdataman");
    // An empty file as scenario, which cannot be opened.
    velmarin::test::writeAll(dir.file("broken.sec5"), {});
    velmarin::test::TempDir::makeFolder(dir.file("empty"));
    struct Case {
        std::vector<std::u16string> arguments;
        std::u16string dataFolder;
        BoxCall box;
    };
    const Case cases[] = {
        {{}, u16(dir.file("empty") + "/"), {u"Error Report", u"シナリオファイルが見つかりませんでした。", false}},
        {{u16(dir.file("broken.sec5"))}, u"", {u"Error Report", u"シナリオファイルが開けませんでした。", false}},
    };
    for (const Case& c : cases) {
        FakeBoxes boxes;
        companion::CompanionContext context;
        lumo::core::SingleInstanceMutex mutex;
        EXPECT_FALSE(companion::startCompanion(context, mutex, c.arguments, c.dataFolder, boxes,
                                               userdata::userDataManagerTexts()));
        // Each case shows exactly one box.
        EXPECT_EQ(boxes.calls, std::vector<BoxCall>{c.box});
    }
}
