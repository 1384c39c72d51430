// The options of the upper layers, one table: the rewind depth, the game
// identifier of the rich header, the save-on-exit name the save and load
// screens are given, the scenario's first key strokes and the thumbnail size.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/usercmd/UserCmdManager.h"
#include "game/AppSystem.h"
#include "image/ImageBRGB.h"
#include "save/header/ContextFileHeaderRich.h"
#include "save/summary/ContextSummarizerThumbnail.h"
#include "save/usercmd/UserCmdSaveLoad.h"
#include "tests/game/GameTestSupport.h"
#include "toolkit/keys/KeyBindings.h"

using gametest::OptionEntries;
using gametest::OptionNode;

namespace {

// Destroys the system before the base fixture's members go, so nothing it holds outlives what the
// fixture set up.
class AppSystemOptionsTest : public gametest::SystemFixture {
protected:
    ~AppSystemOptionsTest() override { system_.reset(); }
};

using Bindings = std::vector<std::pair<std::u16string, std::string>>;

TEST_F(AppSystemOptionsTest, TheUpperLayersFollowTheirOptions) {
    // Both spellings of the identifier in the cases below, with braces and hyphens or bare in
    // lower case, are expected to give these sixteen bytes.
    const tov::GameGuid guid = {0x8F, 0x16, 0x11, 0x06, 0x1D, 0xAD, 0x56, 0x4D,
                                0x8C, 0x10, 0x4D, 0x2C, 0x0D, 0x11, 0x30, 0x49};
    // Builds the UserCmdRewind map with the given MaxCount, which decides how many history points
    // are kept.
    const auto rewind = [](std::int32_t count) {
        return OptionEntries{{"UserCmdRewind", OptionNode::map({{"MaxCount", OptionNode::integer(count)}})}};
    };
    // Gives an identifier together with Title; the rich header appears only when both are present.
    const auto rich = [](const char16_t* text) {
        return OptionEntries{{"ContextFileGameGuid", OptionNode::text(text)}, {"Title", OptionNode::text(u"Tale")}};
    };
    const std::optional<tov::GameGuid> noHeader;
    const Bindings noKeys;
    const struct Case {
        const char* what;
        OptionEntries options;
        // Ten points exist after the loop below; depth 5 keeps 6 of them, while depth 0, a
        // negative depth or no option keeps 1.
        std::size_t historyKept;              // of ten points recorded
        std::optional<tov::GameGuid> header;  // empty: no rich header
        std::u16string onExitName;
        Bindings initialKeys;
        std::int32_t thumbnailWidth;
        std::int32_t thumbnailHeight;
    } cases[] = {
        {"no options", {}, 1, noHeader, u"", noKeys, 240, 180},
        {"rewind depth 5", rewind(5), 6, noHeader, u"", noKeys, 240, 180},
        {"rewind depth 0", rewind(0), 1, noHeader, u"", noKeys, 240, 180},
        {"negative rewind depth", rewind(-5), 1, noHeader, u"", noKeys, 240, 180},
        {"identifier with braces and hyphens", rich(u"{0611168F-AD1D-4D56-8C10-4D2C0D113049}"), 1, guid, u"", noKeys,
         240, 180},
        {"the same identifier bare", rich(u"0611168fad1d4d568c104d2c0d113049"), 1, guid, u"", noKeys, 240, 180},
        {"identifier without a title",
         {{"ContextFileGameGuid", OptionNode::text(u"{0611168F-AD1D-4D56-8C10-4D2C0D113049}")},
          {"ContextTitle", OptionNode::text(u"Tale")}},
         1, noHeader, u"", noKeys, 240, 180},
        {"save on exit off",
         {{"SaveOnExitEnabled", OptionNode::integer(0)}, {"SaveOnExitFileName", OptionNode::text(u"leaving.sdt")}}, 1,
         noHeader, u"", noKeys, 240, 180},
        {"save on exit on", {{"SaveOnExitEnabled", OptionNode::integer(1)}}, 1, noHeader, u"onexit.sdt", noKeys, 240,
         180},
        {"save on exit on, named",
         {{"SaveOnExitEnabled", OptionNode::integer(7)}, {"SaveOnExitFileName", OptionNode::text(u"leaving.sdt")}}, 1,
         noHeader, u"leaving.sdt", noKeys, 240, 180},
        {"an empty first stroke",
         {{"InitialKeyMap", OptionNode::tuple({OptionNode::text(u"Esc:Scenario.Exit"), OptionNode::text(u""),
                                               OptionNode::text(u"Ctrl+S:Scenario.Config")})}},
         1, noHeader, u"", Bindings{{u"Scenario.Config", "Ctrl+S"}, {u"Scenario.Exit", "Esc"}}, 240, 180},
        {"thumbnail size",
         {{"SaveThumbnailSizeX", OptionNode::integer(160)}, {"SaveThumbnailSizeY", OptionNode::integer(120)}}, 1,
         noHeader, u"", noKeys, 160, 120},
    };
    // The "identifier without a title" case gives ContextTitle instead of Title and gets no
    // header; "save on exit on, named" uses 7, so any nonzero value turns it on, while the name is
    // dropped when it is off; the empty stroke is skipped and the rest are listed by action name,
    // not input order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Key bindings are global, so each case starts from empty defaults and current bindings
        // rather than what the previous case left.
        lumo::zaf::KeyBindings::getDefault() = lumo::zaf::KeyBindings();
        lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
        tov::AppSystem& system = openSystem(gametest::gameOptions(c.options));
        ASSERT_TRUE(system.init());

        // Start-up recorded the first point; nine more, and the oldest go.
        const auto contexts = system.getContextManager();
        // Start-up recorded the first point, so nine more make ten, and the history limit trims
        // the oldest.
        for (int point = 1; point < 10; ++point) ASSERT_TRUE(contexts->recordHistoryPoint());
        EXPECT_EQ(contexts->getHistory().size(), c.historyKept);
        // Rewind is registered whatever the depth, even 0 or negative.
        EXPECT_NE(system.getUserCmdManager()->findUserCmd(u"Rewind"), nullptr);

        // Without a header, or with a header of another kind, the cast gives null and the expected
        // value is nullopt.
        const auto* header = dynamic_cast<const tov::ContextFileHeaderRich*>(contexts->getFileHeader().get());
        EXPECT_EQ(header ? std::optional<tov::GameGuid>(header->getGameGuid()) : std::nullopt, c.header);

        // Save and Load are each checked, because both must carry the same save-on-exit name.
        for (const std::u16string_view name : {u"Save", u"Load"}) {
            const auto* command =
                dynamic_cast<const pwlsys::UserCmdSaveLoad*>(system.getUserCmdManager()->findUserCmd(name).get());
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->getSaveOnExitName(), c.onExitName);
        }

        Bindings initialKeys;
        for (const auto& [action, stroke] : lumo::zaf::KeyBindings::getDefault().getAllBindings())
            initialKeys.emplace_back(action, stroke.toString());
        EXPECT_EQ(initialKeys, c.initialKeys);

        // With no size options the capture is 240 x 180; the size options replace both sides.
        const auto thumbnail = system.getThumbnailSummarizer()->captureThumbnail();
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->getWidth(), c.thumbnailWidth);
        EXPECT_EQ(thumbnail->getHeight(), c.thumbnailHeight);
        // Destroys this case's system before the next case resets the global bindings and opens
        // another.
        system_.reset();
    }
}

}  // namespace
