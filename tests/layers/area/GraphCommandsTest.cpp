// The graph commands over the areas: frozen displays, transitions captured
// at fake-clock points, the time scale, the unchanged test and the setting
// that skips transitions.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "layers/color/ColorLayer.h"
#include "layers/commands/SettingItemVisualEffect.h"
#include "layers/image/ImageLayer.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/area/AreaWorld.h"

namespace {

using velmarin::test::CodeStream;
using velmarin::test::Frame;
using G = tov::GraphCmdExecutor;
using velmarin::test::kChara;
using velmarin::test::kGirl;
using velmarin::test::kMask;
using velmarin::test::kRoom;

class GraphCommandsTest : public velmarin::test::AreaTest {
protected:
    // Returns null when no layer has the id or when the layer is not an image layer, because
    // dynamic_pointer_cast yields null on a mismatch.
    std::shared_ptr<tov::ImageLayer> imageLayer(std::int32_t id) const {
        return std::dynamic_pointer_cast<tov::ImageLayer>(manager.findLayer(id));
    }
};

TEST_F(GraphCommandsTest, NegativeAndZeroKindsKeepTheDisplayFrozenUntilAKindDissolvesIt) {
    showPicture(kRoom);
    const Frame before = frame();

    // Kind -1 replaces the scene under a frozen picture; kind 0 adds to it
    // and leaves it frozen.
    run(CodeStream()
            .command(G::kReplaceScene).intOperand(0, kGirl).intOperand(1, -1).end()
            .command(G::kAddLayer).intOperand(0, kChara).intOperand(1, 0).intOperand(3, 200).intOperand(4, 100).end());
    // Neither command waits: kind −1 freezes the display and kind 0 keeps it frozen, so the frame
    // is still the room.
    EXPECT_FALSE(executing());
    EXPECT_TRUE(graph->isFrozen());
    ASSERT_NE(imageLayer(0), nullptr);
    ASSERT_NE(imageLayer(1), nullptr) << "the added layer takes the id above the highest";
    EXPECT_EQ(frame(), before);

    // Kind 1 dissolves in 15 steps; the command waits for it.
    run(CodeStream().command(G::kTransition).intOperand(0, 1).intOperand(1, 15).end());
    EXPECT_TRUE(executing());
    EXPECT_EQ(effector.getKind(), 1);
    const Frame atStart = frame();
    // Seven ticks of the fifteen steps bring the dissolve close to halfway.
    for (int i = 0; i < 7; ++i) tick();
    const Frame middle = frame();
    tickToEnd();
    EXPECT_FALSE(executing());
    EXPECT_FALSE(graph->isEffectorTarget());
    const Frame after = frame();
    EXPECT_NE(after, before);
    // The dissolve only ever shows one of the two pictures at a pixel, and
    // shows more of the new one as it goes.
    std::size_t newAtStart = 0, newInMiddle = 0;
    // Only pixels that differ between before and after are counted, and every middle pixel must
    // come from one of the two pictures.
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_TRUE(middle[i] == before[i] || middle[i] == after[i]) << i;
        if (before[i] == after[i]) continue;
        newAtStart += atStart[i] == after[i];
        newInMiddle += middle[i] == after[i];
    }
    EXPECT_GT(newInMiddle, newAtStart);
    // Even the frame taken before any tick already shows some new pixels.
    EXPECT_GT(newAtStart, 0u);
}

TEST_F(GraphCommandsTest, ClearingWithoutOperandsRemovesTheSceneAndCutsToBlack) {
    showPicture(kRoom);
    run(CodeStream().command(G::kAddLayer).intOperand(0, kGirl).end());
    // The two layers are the picture's layer 0 and the one just added.
    ASSERT_EQ(manager.countLayers(), 2u);
    run(CodeStream().command(G::kClearScene).end());
    // Kind 100 is instant: the command completes at once on a black screen.
    EXPECT_FALSE(executing());
    EXPECT_EQ(manager.countLayers(), 0u);
    EXPECT_FALSE(graph->isEffectorTarget());
    EXPECT_EQ(frame(), Frame(kWidth * kHeight, 0u));
}

TEST_F(GraphCommandsTest, DurationsFollowTheTimeScale) {
    showPicture(kRoom);
    struct Case {
        std::int32_t scale;
        CodeStream command;
        std::int32_t kind, steps, periodMs;
    };
    // The period comes from integer division: 1000 / 15 = 66 and 500 / 15 = 33. The steps with a
    // duration fit d × S / 10, for example 30 × 50 / 10 = 150, which also matches the
    // scaledDuration(3) = 300 check at S = 1000.
    const Case cases[] = {
        // 0xA2 kind 1 is 101: 15 fixed steps over 1000 ms, or 500 at S = 50.
        {100, CodeStream().command(G::kClearScene).intOperand(0, 1).end(), 101, 15, 1000 / 15},
        {50, CodeStream().command(G::kClearScene).intOperand(0, 1).end(), 101, 15, 500 / 15},
        // The cross-fade runs on milliseconds: S x 1000 / 100 without a duration.
        {100, CodeStream().command(G::kTransition).intOperand(0, 4).end(), 4, 1000, 4},
        {50, CodeStream().command(G::kTransition).intOperand(0, 4).end(), 4, 500, 4},
        {50, CodeStream().command(G::kTransition).intOperand(0, 4).intOperand(1, 30).end(), 4, 150, 4},
        // Milliseconds of key 5 are not scaled.
        {50, CodeStream().command(G::kTransition).intOperand(0, 4).intOperand(5, 700).end(), 4, 700, 4},
        // 0xA8 kind 1 is the horizontal shake: 2 steps.
        {50, CodeStream().command(G::kShake).intOperand(0, 1).intOperand(1, 40).end(), 201, 2, 100},
    };
    // Each case runs to the end before the next one starts, so the effector is free for the next
    // command, and the scale set by SetArea key 4 carries only into that case's command.
    for (const Case& c : cases) {
        run(CodeStream().command(G::kSetArea).intOperand(4, c.scale).end());
        EXPECT_EQ(graphCommands->timeScale(), c.scale);
        run(c.command);
        EXPECT_TRUE(executing());
        EXPECT_EQ(effector.getKind(), c.kind);
        EXPECT_EQ(effector.getStepCount(), c.steps);
        EXPECT_EQ(effector.getPeriodMs(), c.periodMs);
        tickToEnd();
        EXPECT_FALSE(executing());
    }
}

TEST_F(GraphCommandsTest, LargeDurationsAndKindsAreHeldWithinInt32) {
    run(CodeStream().command(G::kSetArea).intOperand(4, 1000).end());
    // Scaling saturates rather than wrapping: INT32_MAX at S = 1000 stays INT32_MAX, and
    // −INT32_MAX becomes INT32_MIN.
    EXPECT_EQ(graphCommands->scaledDuration(std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(graphCommands->scaledDuration(-std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(graphCommands->scaledDuration(3), 300);
    // A kind operand near the end of the range stays at the end: an instant kind.
    showPicture(kRoom);
    // Shake kinds are offset (kind 1 became 201 above), so this operand would pass INT32_MAX. The
    // test requires it to be held at the end of the range, where the kind is instant and nothing
    // waits.
    run(CodeStream().command(G::kShake).intOperand(0, std::numeric_limits<std::int32_t>::max() - 10).end());
    EXPECT_FALSE(executing());
    EXPECT_FALSE(graph->isEffectorTarget());
}

TEST_F(GraphCommandsTest, TheTimeScaleIsSavedAndReset) {
    run(CodeStream().command(G::kSetArea).intOperand(4, 50).end());
    lumo::io::ByteArrayOutputStream out;
    // The time scale is saved as exactly four bytes; reset puts it back to 100 and load restores
    // 50. Every shorter prefix, including the empty one, must throw.
    graphCommands->save(out);
    const std::vector<std::uint8_t> bytes(out.data(), out.data() + out.size());
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{50, 0, 0, 0}));
    graphCommands->reset();
    EXPECT_EQ(graphCommands->timeScale(), 100);
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    EXPECT_TRUE(graphCommands->load(in));
    EXPECT_EQ(graphCommands->timeScale(), 50);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        lumo::io::MemoryInputStream cut(bytes.data(), bytes.data() + n);
        EXPECT_THROW(graphCommands->load(cut), lumo::io::IOFormatException) << n;
    }
}

TEST_F(GraphCommandsTest, AddingWithEveryIdInUseCreatesNothingButRunsTheTransition) {
    showPicture(kRoom);
    G::Values values;
    values.set(0, kChara);
    // Fills ids 1 to kLastSceneId beside the picture's layer 0, so highestLayerId is 99.
    for (std::int32_t id = 1; id <= G::kLastSceneId; ++id) graphCommands->createImageLayer(id, values);
    ASSERT_EQ(graphCommands->highestLayerId(), 99);
    // An add with no id takes the one above the highest, and 100 is past the last scene id. The
    // add creates nothing, but the kind 1 transition still runs.
    run(CodeStream().command(G::kAddLayer).intOperand(0, kGirl).intOperand(1, 1).end());
    EXPECT_EQ(manager.countLayers(), 100u);
    EXPECT_EQ(manager.findLayer(100), nullptr);
    EXPECT_TRUE(executing());
    EXPECT_EQ(effector.getKind(), 1);
    tickToEnd();
    EXPECT_FALSE(executing());
}

TEST_F(GraphCommandsTest, ChangingToTheSameValuesCompletesAtOnceUnlessForced) {
    showPicture(kRoom);
    // Key 5 picks layer 0 and key 3 sets its X to 30. The cases below run in order, and each one
    // starts from the X left by the one before.
    run(CodeStream().command(G::kChangeLayer).intOperand(5, 0).intOperand(3, 30).end());
    ASSERT_EQ(imageLayer(0)->getX(), 30);
    struct Case {
        const char* name;
        CodeStream command;
        bool runs;
        std::int32_t x;
    };
    // Key 18 forces the transition even when nothing differs. The "moved" case leaves X at 40,
    // which the later cases expect. The "no id" case has no key 5, so no layer changes.
    const Case cases[] = {
        {"same values", CodeStream().command(G::kChangeLayer).intOperand(5, 0).intOperand(3, 30).intOperand(1, 1).end(),
         false, 30},
        {"forced", CodeStream().command(G::kChangeLayer).intOperand(5, 0).intOperand(3, 30).intOperand(1, 1)
             .intOperand(18, 1).end(), true, 30},
        {"moved", CodeStream().command(G::kChangeLayer).intOperand(5, 0).intOperand(3, 40).intOperand(1, 1).end(),
         true, 40},
        // Key 128 + 3 drops the X again: nothing left that differs.
        {"dropped", CodeStream().command(G::kChangeLayer).intOperand(5, 0).intOperand(3, 99).intOperand(131, 1)
             .intOperand(1, 1).end(), false, 40},
        {"no id", CodeStream().command(G::kChangeLayer).intOperand(3, 10).intOperand(1, 1).end(), false, 40},
    };
    for (const Case& c : cases) {
        run(c.command);
        EXPECT_EQ(executing(), c.runs) << c.name;
        // The area is the effector target exactly when the command waits on a transition.
        EXPECT_EQ(graph->isEffectorTarget(), c.runs) << c.name;
        tickToEnd();
        EXPECT_EQ(imageLayer(0)->getX(), c.x) << c.name;
    }
}

TEST_F(GraphCommandsTest, ARuleImageWithKindZeroRunsTheRuleDissolve) {
    showPicture(kRoom);
    // Key 2 names the rule image and key 3 is passed with it; with the kind left at 0 the rule
    // dissolve is chosen. The work image ends up 16 pixels wide.
    run(CodeStream().command(G::kTransition).intOperand(2, kMask).intOperand(3, 32).end());
    EXPECT_TRUE(executing());
    EXPECT_EQ(effector.getKind(), G::kRuleDissolveKind);
    ASSERT_NE(effector.getRuleWorkImage(), nullptr);
    EXPECT_EQ(effector.getRuleWorkImage()->getWidth(), 16);
    tickToEnd();
    EXPECT_FALSE(executing());
    // Without a rule image, kind 0 does nothing at all.
    run(CodeStream().command(G::kTransition).end());
    EXPECT_FALSE(executing());
    EXPECT_FALSE(graph->isEffectorTarget());
}

TEST_F(GraphCommandsTest, WaitingForATransitionStartedWithoutWait) {
    showPicture(kRoom);
    // Key 2 = 1 starts the transition without waiting, so the decoder goes on while the area
    // reports it running. The later WaitTransition makes the decoder wait for it.
    run(CodeStream().command(G::kReplaceScene).intOperand(0, kGirl).intOperand(1, 4).intOperand(2, 1).end());
    EXPECT_FALSE(executing());
    EXPECT_TRUE(graph->isTransitionRunning());
    run(CodeStream().command(G::kWaitTransition).end());
    EXPECT_TRUE(executing());
    tickToEnd();
    EXPECT_FALSE(executing());
    // Ending now finishes it at once.
    run(CodeStream().command(G::kReplaceScene).intOperand(0, kRoom).intOperand(1, 4).intOperand(2, 1).end()
            .command(G::kWaitTransition).intOperand(0, 1).end());
    EXPECT_FALSE(executing());
    EXPECT_FALSE(graph->isEffectorTarget());
}

TEST_F(GraphCommandsTest, SkipPauseAndSavingAWaitingCommand) {
    showPicture(kRoom);
    run(CodeStream().command(G::kReplaceScene).intOperand(0, kGirl).intOperand(1, 4).end());
    ASSERT_TRUE(executing());
    lumo::io::ByteArrayOutputStream out;
    // While the command waits, saveState writes zero bytes and does not throw. After skip ends the
    // wait, the test requires saveState to throw IOException.
    EXPECT_NO_THROW(graphCommands->saveState(out));
    EXPECT_EQ(out.size(), 0u);
    graphCommands->pause();
    EXPECT_EQ(effector.getState(), tov::ImageEffector::kPaused);
    graphCommands->resume();
    EXPECT_EQ(effector.getState(), tov::ImageEffector::kRunning);
    graphCommands->skip();
    runSlices();
    EXPECT_FALSE(executing());
    EXPECT_FALSE(graph->isEffectorTarget());
    EXPECT_THROW(graphCommands->saveState(out), lumo::io::IOException);
}

TEST_F(GraphCommandsTest, TheVisualEffectSettingDecidesWhichTransitionsRun) {
    tov::SettingItemVisualEffect item(graphCommands);
    EXPECT_EQ(item.getValue(), 1) << "effects shown, skippable, at start";
    EXPECT_EQ(item.getMax(), 2);
    struct Case {
        std::int32_t choice;
        bool fastForward;
        bool runs;
    };
    // Choice 0 never runs transitions, choice 1 runs them only when not fast-forwarding, and
    // choice 2 always runs them. Each case shows the room again and stops the forced speed at the
    // end, so cases do not leak into each other.
    const Case cases[] = {{0, false, false}, {0, true, false}, {1, false, true},
                          {1, true, false},  {2, false, true}, {2, true, true}};
    for (const Case& c : cases) {
        showPicture(kRoom);
        item.setValue(c.choice);
        EXPECT_EQ(item.getValue(), c.choice);
        if (c.fastForward) speed->startForced();
        ASSERT_EQ(speed->getMode() != tov::ExecSpeed::kOff, c.fastForward);
        run(CodeStream().command(G::kReplaceScene).intOperand(0, kGirl).intOperand(1, 1).end());
        EXPECT_EQ(executing(), c.runs) << c.choice << " " << c.fastForward;
        if (!c.runs) {
            // The new scene shows at once.
            EXPECT_FALSE(graph->isEffectorTarget());
            EXPECT_NE(imageLayer(0), nullptr);
        }
        tickToEnd();
        speed->stop();
    }
    // An out-of-range value leaves the setting at its previous 2.
    item.setValue(7);
    EXPECT_EQ(item.getValue(), 2) << "other values are ignored";
}

TEST_F(GraphCommandsTest, ColourKeysMakeAndChangeColourLayersOfTheAreaSize) {
    run(CodeStream()
            .command(G::kSetArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, 320).intOperand(3, 200).end()
            .command(G::kAddLayer).intOperand(5, 4).intOperand(17, 0x7FFF8000).intOperand(3, 5).end());
    auto* layer = dynamic_cast<tov::ColorLayer*>(manager.findLayer(4).get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), graph.get());
    EXPECT_EQ(layer->getProperty(24), 320);
    EXPECT_EQ(layer->getProperty(25), 200);
    EXPECT_EQ(layer->getProperty(26), 255);
    EXPECT_EQ(layer->getProperty(27), 128);
    EXPECT_EQ(layer->getProperty(28), 0);
    EXPECT_EQ(layer->getProperty(3), -4) << "depth -id";
    EXPECT_EQ(layer->getProperty(1), 5);
    // It fills the area from X = 5 on, cut off at the area's edge.
    const Frame shown = frame();
    // Column 4 is left of the layer, (319, 199) is its last pixel inside the area, and column 320
    // and row 200 are outside the area, so they stay black.
    EXPECT_EQ(shown[4], 0u);
    EXPECT_EQ(shown[5], 0xFF8000u);
    EXPECT_EQ(shown[199 * kWidth + 319], 0xFF8000u);
    EXPECT_EQ(shown[199 * kWidth + 320], 0u);
    EXPECT_EQ(shown[200 * kWidth + 5], 0u);
    // The same colour is no change; another one is.
    run(CodeStream().command(G::kChangeLayer).intOperand(5, 4).intOperand(17, 0xFF8000).intOperand(1, 1).end());
    EXPECT_FALSE(executing());
    run(CodeStream().command(G::kChangeLayer).intOperand(5, 4).intOperand(17, 0x0000FF).end());
    // Without key 1 the new colour is applied, so 0x0000FF moves the channels to 0, 0 and 255.
    EXPECT_EQ(layer->getProperty(26), 0);
    EXPECT_EQ(layer->getProperty(28), 255);
    // An image key wins over the colour; ids above 99 create nothing.
    run(CodeStream()
            .command(G::kAddLayer).intOperand(5, 6).intOperand(0, kRoom).intOperand(17, 0xFF).end()
            .command(G::kAddLayer).intOperand(5, 100).intOperand(17, 0xFF).end()
            .command(G::kAddLayer).intOperand(5, -5).intOperand(17, 0xFF).end());
    // Key 0 makes layer 6 an image layer despite its colour key. Ids 100 and −5 are outside 0 to
    // 99, so those adds create nothing.
    EXPECT_NE(imageLayer(6), nullptr);
    EXPECT_EQ(manager.findLayer(100), nullptr);
    EXPECT_EQ(manager.findLayer(-5), nullptr);
}

TEST_F(GraphCommandsTest, RemovingTheHighestLayerByDefault) {
    showPicture(kRoom);
    // With no operands, RemoveLayer removes the highest id, which here is 7, and leaves layer 0.
    run(CodeStream().command(G::kAddLayer).intOperand(0, kGirl).intOperand(5, 7).end()
            .command(G::kRemoveLayer).end());
    EXPECT_EQ(manager.findLayer(7), nullptr);
    EXPECT_NE(manager.findLayer(0), nullptr);
    // Key 1 = 0 names layer 0, and key 0 = 25 selects the kind; once it ends the screen is black
    // because no layer is left.
    run(CodeStream().command(G::kRemoveLayer).intOperand(1, 0).intOperand(0, 25).end());
    EXPECT_EQ(manager.findLayer(0), nullptr);
    EXPECT_TRUE(executing()) << "kind 25 wipes over the default second";
    tickToEnd();
    EXPECT_EQ(frame(), Frame(kWidth * kHeight, 0u));
}

}  // namespace
