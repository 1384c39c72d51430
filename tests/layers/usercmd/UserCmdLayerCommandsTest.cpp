/*
 * Checks that the layer command executor creates and removes UserCmdLayer buttons from streamed
 * commands, built with CodeStream and fed through LayerCommandRunner::run. The main fixture
 * registers UserCmdLayerType and the commands A and B before it adds the executor, so command
 * 0x140 can resolve names while it runs. The second fixture registers no type, to show which
 * creates need one. Each test reads the operands back through the accessors of the layers it made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "layers/commands/UserCmdLayerCmdExecutor.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/layers/usercmd/UserCmdLayerFixture.h"

namespace {

using Stream = velmarin::test::CodeStream;
using tov::UserCmdLayer;
using velmarin::test::CountingUserCmd;

constexpr const char* kFirstName = "CALL_NATIVE 3, 0";   // "A"
constexpr const char* kSecondName = "CALL_NATIVE 3, 1";  // "B"
// The last operand picks from runStrings, so 0, 1 and 2 give "A", "B" and "Nobody", and no command
// is registered under "Nobody".
constexpr const char* kUnknownName = "CALL_NATIVE 3, 2";

class UserCmdLayerCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    UserCmdLayerCommandsTest() {
        manager.registerLayerType(std::make_shared<tov::UserCmdLayerType>(scenario_.reader, &cameras, commands_));
        commands_.addUserCmd(a_);
        commands_.addUserCmd(b_);
        addExecutor(&executor_);
    }
    std::vector<std::u16string> runStrings() const override { return {u"A", u"B", u"Nobody"}; }

    // findLayer on a missing id gives an empty pointer and a layer of another type fails the cast,
    // so both cases come back as null.
    UserCmdLayer* button(std::int32_t id) const { return dynamic_cast<UserCmdLayer*>(manager.findLayer(id).get()); }
    // Press and release with the same default args, which is enough to fire whichever command this
    // button runs on press or on release.
    static void click(UserCmdLayer& layer) {
        lumo::imagecompo::RoutedMouseEventArgs args{lumo::imagecompo::RoutedMouseEvent{}};
        layer.mouseLeftButtonDown(args);
        layer.mouseLeftButtonUp(args);
    }

    velmarin::test::ButtonScenario scenario_;
    tov::UserCmdManager commands_;
    std::shared_ptr<CountingUserCmd> a_ = std::make_shared<CountingUserCmd>(u"A");
    std::shared_ptr<CountingUserCmd> b_ = std::make_shared<CountingUserCmd>(u"B");
    // Declared after the members used in the constructor body, and built on the runner's manager,
    // which the base class has already made.
    tov::UserCmdLayerCmdExecutor executor_{manager};
};

TEST_F(UserCmdLayerCommandsTest, CreateChoosesTheModeFromTheNamesGiven) {
    const lumo::imagecompo::Component* textArea = manager.findComponent(tov::LayerManager::kTextAreaId);
    ASSERT_NE(textArea, nullptr);
    // Five creates. Id 1 gets names under keys 3 and 4 and a state picture at key 16 + kNormal. Id
    // 2 gets key 2 and key 1 = -3, and goes under the graph area. Id 3 gets only key 3, plus tool
    // tip depth 4 (key 8) and x 9 (key 6). Id 4 gets an unknown key-3 name and key 2. The last
    // create has no key 0, so it makes no layer.
    run(Stream()
            .command(0x140).intOperand(0, 1).operand(3, kFirstName).operand(4, kSecondName)
            .intOperand(16 + UserCmdLayer::kNormal, velmarin::test::kButtonNormal).end()
            .command(0x140).intOperand(0, 2).operand(2, kSecondName).intOperand(1, -3).end()
            .command(0x140).intOperand(0, 3).operand(3, kFirstName).intOperand(8, 4).intOperand(6, 9).end()
            .command(0x140).intOperand(0, 4).operand(3, kUnknownName).operand(2, kSecondName).end()
            .command(0x140).intOperand(1, -3).end());
    UserCmdLayer* toggle = button(1);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isToggleMode());
    EXPECT_EQ(toggle->firstCommand(), a_);
    EXPECT_EQ(toggle->secondCommand(), b_);
    EXPECT_EQ(toggle->getParent(), textArea);
    EXPECT_EQ(toggle->getDepth(), -1);
    EXPECT_EQ(toggle->toolTipDepth(), -1);
    EXPECT_EQ(toggle->getProperty(UserCmdLayer::kNormal), velmarin::test::kButtonNormal);
    EXPECT_NE(toggle->shownImage(), nullptr);

    UserCmdLayer* push = button(2);
    ASSERT_NE(push, nullptr);
    EXPECT_FALSE(push->isToggleMode());
    EXPECT_EQ(push->getParent(), tree.graphArea());
    click(*push);
    // A push button given only the key-2 name runs that command on a click and leaves A alone.
    EXPECT_EQ(b_->runs, 1);
    EXPECT_EQ(a_->runs, 0);

    UserCmdLayer* pressOnly = button(3);
    ASSERT_NE(pressOnly, nullptr);
    EXPECT_FALSE(pressOnly->isToggleMode());
    EXPECT_EQ(pressOnly->toolTipDepth(), 4);
    EXPECT_EQ(pressOnly->toolTipX(), 9);
    click(*pressOnly);
    // With only the first name set, the button is a push button that runs A.
    EXPECT_EQ(a_->runs, 1);

    // An unknown name keeps its slot empty, the mode is still toggle.
    UserCmdLayer* unknown = button(4);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->isToggleMode());
    EXPECT_EQ(unknown->firstCommand(), nullptr);
    EXPECT_EQ(unknown->firstName(), u"Nobody");
    // The create without key 0 added nothing, so exactly ids 1 to 4 exist.
    EXPECT_EQ(manager.findLayerIdsByTypeName("UserCmdLayer"), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(UserCmdLayerCommandsTest, RemoveTakesIdsOfAnyTypeOrEveryButton) {
    auto other = addFake(7);
    // One 0x141 takes two key-0 ids: button 2 and fake layer 7 both go, whatever their type.
    run(Stream()
            .command(0x140).intOperand(0, 1).end()
            .command(0x140).intOperand(0, 2).end()
            .command(0x140).intOperand(0, 3).end()
            .command(0x141).intOperand(0, 2).intOperand(0, 7).end());
    EXPECT_EQ(manager.findLayerIdsByTypeName("UserCmdLayer"), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(manager.findLayer(7), nullptr);
    auto kept = addFake(8);
    // Key 1 instead of ids removes every UserCmdLayer, but fake layer 8 of another type stays.
    run(Stream().command(0x141).operand(1, "PUSH_I8 1").end());
    EXPECT_TRUE(manager.findLayerIdsByTypeName("UserCmdLayer").empty());
    EXPECT_NE(manager.findLayer(8), nullptr);
}

class UserCmdLayerCommandsWithoutTypeTest : public velmarin::test::LayerCommandRunner {
protected:
    UserCmdLayerCommandsWithoutTypeTest() { addExecutor(&executor_); }

    tov::UserCmdLayerCmdExecutor executor_{manager};
};

TEST_F(UserCmdLayerCommandsWithoutTypeTest, CreateStopsTheScenario) {
    auto other = addFake(7);
    // Without key 0 nothing is asked of the type, so the removal still runs.
    run(Stream().command(0x140).intOperand(1, -3).end().command(0x141).intOperand(0, 7).end());
    EXPECT_EQ(manager.findLayer(7), nullptr);
    auto again = addFake(7);
    // With true passed to run, the create that has key 0 needs the type, which is missing. The
    // stream stops there, so layer 1 is never made and the removal of 7 after it never runs.
    run(Stream().command(0x140).intOperand(0, 1).end().command(0x141).intOperand(0, 7).end(), true);
    EXPECT_EQ(manager.findLayer(1), nullptr);
    EXPECT_NE(manager.findLayer(7), nullptr);
}

}  // namespace
