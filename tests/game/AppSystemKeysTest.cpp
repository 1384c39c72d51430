// The key sender as the system object wires it: on the screen area, with the
// scenario's "InitialKeyMap" in the default bindings and every user command
// of the chain, the upper layers' too, a bindable action with a label.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "events/keys/KeyCmdSender.h"
#include "layers/area/ScreenArea.h"
#include "tests/game/GameTestSupport.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/keys/KeyCommand.h"

using gametest::OptionNode;

namespace {

class AppSystemKeysTest : public gametest::SystemFixture {
protected:
    AppSystemKeysTest() {
        lumo::zaf::KeyBindings::getDefault() = lumo::zaf::KeyBindings();
        lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
    }
    ~AppSystemKeysTest() override { system_.reset(); }
};

std::vector<std::pair<std::u16string, std::string>> bindingsOf(const lumo::zaf::KeyBindings& bindings) {
    std::vector<std::pair<std::u16string, std::string>> all;
    for (const auto& [action, stroke] : bindings.getAllBindings()) all.emplace_back(action, stroke.toString());
    return all;
}

TEST_F(AppSystemKeysTest, TheSenderListensOnTheScreenAreaWithTheScenariosStrokes) {
    const OptionNode keyMap = OptionNode::tuple({OptionNode::text(u"Esc:Scenario.Exit"),
                                                 OptionNode::integer(5), OptionNode::text(u"Ctrl+S:Scenario.Config"),
                                                 OptionNode::text(u"MouseWheelPositive:Scenario.MessageHistory")});
    tov::AppSystem& system = openSystem(gametest::gameOptions({{"InitialKeyMap", keyMap}}));
    ASSERT_TRUE(system.init());

    const auto sender = system.getKeyCmdSender();
    ASSERT_NE(sender, nullptr);
    const auto area = system.getScreenArea();
    EXPECT_EQ(area->getKeyListener(0), sender.get());
    EXPECT_EQ(area->getRoutedMouseListener(lumo::imagecompo::kMouseWheelList, 0), sender.get());
    EXPECT_EQ(area->getRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, 0), sender.get());
    EXPECT_EQ(area->getRoutedMouseListener(lumo::imagecompo::kMouseMoveList, 0), nullptr);
    EXPECT_EQ(area->getRoutedMouseListener(lumo::imagecompo::kPreviewMouseRightButtonDownList, 0), nullptr);

    // Nothing was stored, so the current bindings are the defaults.
    const auto expected = std::vector<std::pair<std::u16string, std::string>>{
        {u"Scenario.Config", "Ctrl+S"}, {u"Scenario.Exit", "Esc"}, {u"Scenario.MessageHistory", "MouseWheelPositive"}};
    EXPECT_EQ(bindingsOf(lumo::zaf::KeyBindings::getDefault()), expected);
    EXPECT_EQ(bindingsOf(lumo::zaf::KeyBindings::getCurrent()), expected);

    // Every command has its action and its key command, those registered
    // above the key sender's layer too.
    const std::vector<std::u16string> actions = lumo::zaf::KeyBindings::getDefault().getActionNames();
    for (const auto& command : system.getUserCmdManager()->commands()) {
        const std::u16string action = u"Scenario." + command->getName();
        EXPECT_TRUE(std::find(actions.begin(), actions.end(), action) != actions.end()) << action.size();
        const auto keyCommand = lumo::zaf::KeyCommand::find(action);
        ASSERT_NE(keyCommand, nullptr);
        EXPECT_FALSE(keyCommand->getDescription().empty());
    }
    EXPECT_NE(lumo::zaf::KeyCommand::find(u"Scenario.ReplayLastVoice"), nullptr);
}

}  // namespace
