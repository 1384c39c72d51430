/*
 * Drives the animation command executor through bytecode streams built with CodeStream, then
 * checks the tasks its commands leave in the controller's animation manager. A define stream opens
 * with define(), adds operands by key and closes with end() and unit(26). Most cases build an
 * AnimationWorld from those bytes, add layer 5 and run it. The wait tests share waitStream and
 * WaitTest, which set up marker animations 2 and 3; whether later commands removed them shows how
 * far the stream went. The save and load cases write the decoder's record before the controller's
 * and read them back in that same order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "scenario/vm/RefTarget.h"
#include "tests/layers/animation/AnimationWorld.h"

namespace animtest {
namespace {

using lumo::animation::AnimationTask;
using Executor = tov::DynamicLayerControllerCmdExecutor;

// Channel ids for the define operand under key 7; the shortcut cases read kOpacity back from the
// layer.
constexpr int kCommandX = 1, kOpacity = 10;

// std::to_string prints six decimals, so 1.5 becomes "PUSH_F64 1.500000" and -0.2 becomes
// "PUSH_F64 -0.200000".
std::string f64(double v) { return "PUSH_F64 " + std::to_string(v); }

// 0xE0 with animation id 1 on layer 5, property X unless the operands name one.
CodeStream& define(CodeStream& s, std::int32_t id = 1, std::int32_t channel = kCommandX) {
    // Returns the same stream, so callers append more operands before end().
    return s.command(Executor::kDefine).intOperand(0, id).intOperand(1, 5).intOperand(7, channel);
}

using CommandsTest = AnimationTest;

TEST_F(CommandsTest, ARepeatedStretchKeepsItsSpacingAfterTheLastKey) {
    CodeStream s;
    // Three key values at 0, 100 and 200, followed by the repeat operands under keys 18 to 20.
    define(s).intOperand(3, 200);
    for (double v : {0.0, 10.0, 20.0}) s.operand(8, f64(v));
    for (int t : {0, 100, 200}) s.intOperand(9, t);
    s.intOperand(18, 1).intOperand(19, 2).intOperand(20, 2).end().unit(26);
    AnimationWorld world(s.bytes);
    world.addLayer(5);
    world.run();
    ASSERT_NE(world.task(1), nullptr);
    // The stretch from key 1 to key 2 (values 10 and 20) is appended twice after the three given
    // keys, giving seven values.
    EXPECT_EQ(world.task(1)->keyValues, (std::vector<double>{0, 10, 20, 10, 20, 10, 20}));
    std::vector<std::int64_t> times;
    // The times keep the 100 ms spacing past the last given key: 0, 100 and so on up to 600 ms for
    // seven keys.
    for (int t = 0; t <= 600; t += 100) times.push_back(t * kMs);
    EXPECT_EQ(world.task(1)->keyTimes, times);
}

TEST_F(CommandsTest, AnEndlessRepeatStopsAtTheKeyCap) {
    CodeStream s;
    // The second key time is INT_MAX, so repeating its spacing soon runs past any representable
    // time.
    define(s).intOperand(3, 100).operand(8, f64(1)).operand(8, f64(2)).intOperand(9, 0).intOperand(9, INT_MAX);
    s.intOperand(10, 0).intOperand(11, 0).intOperand(12, 1).intOperand(13, 1).intOperand(6, 2);
    // With an INT_MAX repeat count, only the key cap stops the expansion.
    s.intOperand(18, 1).intOperand(20, INT_MAX).end().unit(26);
    AnimationWorld world(s.bytes);
    world.addLayer(5);
    world.run();
    ASSERT_NE(world.task(1), nullptr);
    // All three per-key lists stop at the same cap of 65536 entries, so they stay the same length.
    EXPECT_EQ(world.task(1)->keyValues.size(), 65536u);
    EXPECT_EQ(world.task(1)->keyTimes.size(), 65536u);
    EXPECT_EQ(world.task(1)->keySplines.size(), 65536u);
    EXPECT_EQ(world.task(1)->keyTimes.back(), INT64_MAX) << "times saturate rather than wrap";
}

TEST_F(CommandsTest, FromToAndByShortcuts) {
    const struct {
        const char* name;
        std::vector<std::pair<std::uint8_t, double>> operands;
        std::vector<double> values;  // empty: nothing defined
        std::int32_t absolute;
    } cases[] = {
        {"from and to", {{14, 0}, {15, 255}}, {0, 255}, 1},
        {"to alone", {{15, 255}}, {255}, 1},
        {"by alone", {{16, 30}}, {0, 30}, 0},
        {"from and by", {{14, 5}, {16, 10}}, {5, 15}, 1},
        {"from alone", {{14, 5}}, {}, 1},
        {"key values win", {{8, 3}, {14, 0}, {15, 255}}, {3}, 1},
    };
    // Each case runs in a fresh world, so a task left by one case cannot satisfy the next.
    for (const auto& c : cases) {
        CodeStream s;
        define(s, 1, kOpacity).intOperand(3, 1000).intOperand(9, 500);
        for (const auto& [key, value] : c.operands) s.operand(key, f64(value));
        s.end().unit(26);
        AnimationWorld world(s.bytes);
        world.addLayer(5);
        world.run();
        // A from value alone has nothing to move to, so no task is defined.
        if (c.values.empty()) {
            EXPECT_EQ(world.task(1), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(world.task(1), nullptr) << c.name;
        // A by value alone becomes the pair 0 and 30 with absolute 0; from and by add up, so 5 and
        // 10 give 5 and 15.
        EXPECT_EQ(world.task(1)->keyValues, c.values) << c.name;
        EXPECT_EQ(world.task(1)->absolute, c.absolute) << c.name;
    }

    // The to value alone runs from the value at the start.
    CodeStream s;
    // Only a to value of 200, while the layer's opacity is set to 100 before the run.
    define(s, 1, kOpacity).intOperand(3, 1000).operand(15, f64(200)).end().unit(26);
    AnimationWorld world(s.bytes);
    auto layer = world.addLayer(5);
    layer->setProperty(kOpacity, 100);
    world.run();
    world.controller.animationManager().restartTask(1);
    ticksFor(world, 500 * kMs);
    // Halfway through, the value is 100 + (200 - 100) / 2 = 150; the tolerance of 2 allows for
    // tick granularity.
    EXPECT_NEAR(layer->getProperty(kOpacity), 150, 2);
    ticksFor(world, 600 * kMs);
    // After 1100 ms in all, the task has ended holding exactly the to value.
    EXPECT_EQ(layer->getProperty(kOpacity), 200);
}

TEST_F(CommandsTest, ControlPointsAreClampedAndLimited) {
    CodeStream s;
    // Function type 2 with three key values; the explicit control row puts x1 and x2 outside [0,
    // 1] and y1 and y2 outside it too.
    define(s).intOperand(6, 2).operand(8, f64(0)).operand(8, f64(1)).operand(8, f64(2));
    s.operand(10, f64(1.5)).operand(11, f64(-3)).operand(12, f64(-0.2)).operand(13, f64(4));
    s.operand(21, memberRef(kQuad));
    s.operand(25, pushedObject(0));
    // Three hundred more x1, y1 and x2 entries without a y2, so the row count is held to the
    // shortest list.
    for (int i = 0; i < 300; ++i) s.operand(10, f64(0.5)).operand(11, f64(0.5)).operand(12, f64(0.5));
    s.end();
    // Key 6 with 7 keeps the linear function.
    define(s, 2).intOperand(6, 7).operand(8, f64(0)).operand(8, f64(1)).operand(10, f64(0.5)).operand(11, f64(0.5));
    s.operand(12, f64(0.5)).operand(13, f64(0.5)).end().unit(26);
    AnimationWorld world(s.bytes);
    world.addLayer(5);
    const double quad[] = {-1, 0.25, 2, 0.75};
    for (std::uint32_t i = 0; i < 4; ++i) {
        ystvm::RefTarget element = world.member(kQuad);
        element.selectArrayElement(i);
        element.doublePtr().store(quad[i]);
    }
    world.pushed[0] = objectArray({doubleArray({0.1, 0.2, 0.3, 0.4}), doubleArray({9, 8, -7, 6})});
    world.run();
    ASSERT_NE(world.task(1), nullptr);
    const auto& splines = world.task(1)->keySplines;
    ASSERT_EQ(splines.size(), 4u) << "the y2 list has four entries";
    // Rows come in order: the explicit operands, then the kQuad member array, then one row per
    // inner array of the pushed object. x values are clamped to [0, 1] (1.5 to 1, -0.2 to 0, -1 to
    // 0, 2 to 1, 9 to 1, -7 to 0), while y values such as -3, 4 and 8 stay as given.
    const double expected[4][4] = {{1, -3, 0, 4}, {0, 0.25, 1, 0.75}, {0.1, 0.2, 0.3, 0.4}, {1, 8, 0, 6}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(splines[i].x1, expected[i][0]) << i;
        EXPECT_EQ(splines[i].y1, expected[i][1]) << i;
        EXPECT_EQ(splines[i].x2, expected[i][2]) << i;
        EXPECT_EQ(splines[i].y2, expected[i][3]) << i;
    }
    ASSERT_NE(world.task(2), nullptr);
    EXPECT_EQ(world.task(2)->functionType, 1);
    EXPECT_TRUE(world.task(2)->keySplines.empty());
}

TEST_F(CommandsTest, TheControlListsHoldAtMost256Entries) {
    CodeStream s;
    define(s).intOperand(6, 2).operand(8, f64(0)).operand(8, f64(1));
    // 257 complete rows; only the last has x1 0.9.
    for (int i = 0; i < 257; ++i)
        s.operand(10, f64(i == 256 ? 0.9 : 0.1)).operand(11, f64(0)).operand(12, f64(1)).operand(13, f64(1));
    s.end().unit(26);
    AnimationWorld world(s.bytes);
    world.addLayer(5);
    world.run();
    ASSERT_NE(world.task(1), nullptr);
    const auto& splines = world.task(1)->keySplines;
    ASSERT_EQ(splines.size(), 256u);
    // The last kept row has x1 0.1, so the row past 256 is dropped rather than an earlier one.
    EXPECT_EQ(splines.back().x1, 0.1);
}

TEST_F(CommandsTest, ArrayOperandsAppendKeysOrFaultWithoutDefining) {
    CodeStream s;
    // Key 22 takes a double array, key 23 an int32 array appended as values, and key 24 an int32
    // array of times.
    define(s).operand(22, pushedObject(0)).operand(23, pushedObject(1)).operand(24, pushedObject(2)).end().unit(26);
    {
        AnimationWorld world(s.bytes);
        world.addLayer(5);
        world.pushed[0] = doubleArray({0.5, 1.5});
        world.pushed[1] = int32Array({7});
        world.pushed[2] = int32Array({0, 10, 20});
        world.run();
        ASSERT_NE(world.task(1), nullptr);
        // The int32 value 7 follows the two doubles as 7.0.
        EXPECT_EQ(world.task(1)->keyValues, (std::vector<double>{0.5, 1.5, 7}));
        // The int32 times are scaled by kMs.
        EXPECT_EQ(world.task(1)->keyTimes, (std::vector<std::int64_t>{0, 10 * kMs, 20 * kMs}));
    }
    const struct {
        const char* name;
        ystvm::ObjectPtr values, ints, times;
    } faults[] = {
        {"int32 where doubles belong", int32Array({1}), int32Array({7}), int32Array({0})},
        {"doubles where int32 belongs", doubleArray({1}), doubleArray({7}), int32Array({0})},
        {"no array", nullptr, int32Array({7}), int32Array({0})},
    };
    // Each case puts a wrong element type, or no object, in one slot; the stream stops with a
    // fault before anything is defined.
    for (const auto& f : faults) {
        AnimationWorld world(s.bytes);
        world.addLayer(5);
        // Four slots, the last unused by this stream.
        world.pushed = {f.values, f.ints, f.times, nullptr};
        world.run();
        EXPECT_TRUE(world.decoder.stoppedByFault()) << f.name;
        EXPECT_EQ(world.task(1), nullptr) << f.name;
    }
}

TEST_F(CommandsTest, RemoveStartStopAndFinishByIdAndRange) {
    CodeStream s;
    // Remove: 2..4, a last without first, INT_MIN.. INT_MAX, by layer.
    s.command(Executor::kRemove).intOperand(3, 9).intOperand(2, 2).intOperand(3, 4).intOperand(0, 20).end();
    // Start 11 and the range INT_MIN..12.
    s.command(Executor::kStart).intOperand(0, 10).intOperand(1, INT_MIN).intOperand(2, 12).end();
    // Task 13 is set to follow task 10, so stopping 10 below starts 13.
    s.command(Executor::kChain).intOperand(0, 10).intOperand(1, 13).end();
    s.command(Executor::kChain).intOperand(0, 12).end();  // no follower: nothing
    s.command(Executor::kUnchain).intOperand(0, 11).intOperand(0, 99).intOperand(1, 14).end();
    // Stopping 10 counts one completion and, as checked below, leaves its follower 13 waiting.
    s.command(Executor::kStop).intOperand(0, 10).intOperand(1, 1).intOperand(2, 1).end();
    // Finish 11 without followers, even though key 0 comes later.
    s.command(Executor::kFinish).intOperand(1, 11).intOperand(0, 1).end();
    // Removal by the layer under key 4 takes task 21 from layer 6.
    s.command(Executor::kRemove).intOperand(4, 6).end();
    s.unit(26);
    AnimationWorld world(s.bytes);
    world.addLayer(5);
    world.addLayer(6);
    // All on layer 5, except 20 and 21 on layer 6.
    for (std::int32_t id : {1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14}) world.define(id, 5, kCommandX, {0, 100}, kSecond);
    world.define(20, 6, kCommandX, {0, 100}, kSecond);
    world.define(21, 6, kCommandX, {0, 100}, kSecond);
    auto& manager = world.controller.animationManager();
    // Task 14 follows task 11 before the stream runs.
    manager.findTask(11)->addFollower(manager.findTask(14));
    world.run();
    // The first removal takes 2 to 4 and 20, and the last takes 21 with layer 6; task 9 stays, so
    // a last id without a first removes nothing.
    EXPECT_EQ(world.controller.taskIdsInRange(INT_MIN, INT_MAX),
              (std::vector<std::int32_t>{1, 5, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(world.task(10)->state(), AnimationTask::kIdle);
    EXPECT_EQ(world.task(10)->completionCount(), 1) << "stopped by 0xE5";
    EXPECT_EQ(world.task(13)->state(), AnimationTask::kWaiting) << "followed 10";
    EXPECT_EQ(world.task(11)->completionCount(), 1) << "finished by 0xE6";
    EXPECT_EQ(world.task(14)->state(), AnimationTask::kIdle) << "finished without its followers";
    EXPECT_EQ(world.task(12)->state(), AnimationTask::kWaiting);
    EXPECT_EQ(world.task(1)->state(), AnimationTask::kWaiting) << "in the started range";
    EXPECT_TRUE(world.task(12)->followers().empty());
}

TEST_F(CommandsTest, FinishFollowsTheFlagGivenBeforeIt) {
    CodeStream s;
    s.command(Executor::kFinish).intOperand(0, 1).intOperand(2, 1).intOperand(3, 2).end().unit(26);
    AnimationWorld world(s.bytes);
    auto layer = world.addLayer(5);
    world.define(1, 5, kCommandX, {0, 100}, kSecond);
    world.define(2, 5, kCommandX, {0, 50}, kSecond);
    world.define(3, 5, kCommandX, {0, 100}, kSecond);
    auto& manager = world.controller.animationManager();
    manager.findTask(2)->addFollower(manager.findTask(3));
    // Both tasks are running after one tick, so the finish acts on tasks in progress.
    manager.restartTask(1);
    manager.restartTask(2);
    tick(world);
    world.run();
    // The flag under key 0 comes before the ids, so it applies to them, and task 2's follower 3 is
    // started.
    EXPECT_EQ(world.task(3)->state(), AnimationTask::kWaiting);
    EXPECT_EQ(layer->getProperty(kCommandX), 50) << "jumped to the end of 2, the last applied";
}

// --- 0xE4 -------------------------------------------------------------------

// A wait on animation 1 (extra operands given), then 0xE1 removing 2, then at
// the returned position 0xE1 removing 3, then the end.
std::int32_t waitStream(CodeStream& s, const std::vector<std::pair<std::uint8_t, std::string>>& operands,
                        bool withSkipPosition) {
    CodeStream tail;
    // Waits on animation 1; key 2, when present, carries the code position to skip to.
    s.command(Executor::kWait).intOperand(0, 1);
    for (const auto& [key, source] : operands) s.operand(key, source);
    // The skip position is the third command: its offset depends on this
    // operand's own length, which does not depend on its value.
    const std::size_t before = s.bytes.size();
    // Placeholder position 0, overwritten below once the target offset is known.
    if (withSkipPosition) s.operand(2, "PUSH_CODE 0");
    s.end();
    s.command(Executor::kRemove).intOperand(0, 2).end();
    // Offset of the second removal, the skip target.
    const std::int32_t target = s.here();
    if (withSkipPosition) {
        CodeStream patched;
        patched.operand(2, "PUSH_CODE " + std::to_string(target));
        // Copies the patched operand over the placeholder byte for byte; this keeps the stream
        // aligned only because both encodings have the same length.
        std::copy(patched.bytes.begin(), patched.bytes.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(before));
    }
    s.command(Executor::kRemove).intOperand(0, 3).end().unit(26);
    return target;
}

class WaitTest : public AnimationTest {
protected:
    // Animation 1 runs 100 ms on layer 5; 2 and 3 are markers.
    static void prepare(AnimationWorld& world) {
        world.addLayer(5);
        world.define(1, 5, kCommandX, {0, 100}, 100 * kMs);
        world.define(2, 5, kCommandX, {0, 1}, kSecond);
        world.define(3, 5, kCommandX, {0, 1}, kSecond);
    }
    void runOnce(AnimationWorld& world) {
        // Ticking 150 ms, past the 100 ms duration, adds exactly one completion to animation 1.
        world.controller.animationManager().restartTask(1);
        ticksFor(world, 150 * kMs);
    }
};

TEST_F(WaitTest, ARelativeCountWaitsForThatManyMoreEnds) {
    CodeStream s;
    // Count 2 under key 1 with key 4 set makes the target relative to the ends already counted.
    waitStream(s, {{1, "PUSH_I32 2"}, {4, "PUSH_I32 1"}}, false);
    AnimationWorld world(s.bytes);
    prepare(world);
    runOnce(world);
    ASSERT_EQ(world.task(1)->completionCount(), 1);
    world.run();
    ASSERT_TRUE(world.executing());
    // One end already counted plus two more gives the target 3.
    EXPECT_EQ(world.executor.waitCount(), 3);
    runOnce(world);
    EXPECT_TRUE(world.executing());
    runOnce(world);
    // The third end reaches 3, so the stream resumes and runs the first removal.
    EXPECT_TRUE(world.ended());
    EXPECT_EQ(world.task(2), nullptr);
    EXPECT_FALSE(world.executor.isWaiting());

    // An absolute count already reached, and an animation that does not exist, end at once.
    for (const char* id : {"PUSH_I32 1", "PUSH_I32 77"}) {
        CodeStream t;
        // Without key 4, the count 1 is absolute: animation 1 has already ended once, and 77 does
        // not exist.
        t.command(Executor::kWait).operand(0, id).intOperand(1, 1).end().unit(26);
        AnimationWorld again(t.bytes);
        prepare(again);
        runOnce(again);
        again.run();
        EXPECT_TRUE(again.ended()) << id;
    }
}

TEST_F(WaitTest, FastForwardJumpsToTheSkipPositionAtOnce) {
    const struct {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::string>> operands;
        bool position;
        bool fastForward;
        bool executing;
        bool removed2;
    } cases[] = {
        {"position, fast forward", {}, true, true, false, false},
        {"skippable without position", {{3, "PUSH_I8 1"}}, false, true, false, true},
        {"position made unskippable", {{3, "PUSH_I8 0"}}, true, true, true, false},
        {"position, no fast forward", {}, true, false, true, false},
    };
    for (const auto& c : cases) {
        CodeStream s;
        waitStream(s, c.operands, c.position);
        AnimationWorld world(s.bytes);
        prepare(world);
        // Forced speed stands for fast forward and is active before the wait begins.
        if (c.fastForward) world.speed->startForced();
        world.run();
        // Fast forward ends the wait only when the wait is skippable. With a position, the stream
        // jumps past the removal of 2; without one, it runs on through both removals. Key 3 set to
        // 0 keeps the wait in place.
        EXPECT_EQ(world.executing(), c.executing) << c.name;
        if (c.executing) continue;
        EXPECT_EQ(world.task(2) == nullptr, c.removed2) << c.name;
        EXPECT_EQ(world.task(3), nullptr) << c.name;
    }
}

TEST_F(WaitTest, SkipAbortAndRemovalEndTheWait) {
    for (bool skippable : {true, false}) {
        CodeStream s;
        waitStream(s, {}, skippable);
        AnimationWorld world(s.bytes);
        prepare(world);
        world.run();
        ASSERT_TRUE(world.executing());
        // Polling ends the wait only when a skip position was given, and the stream then continues
        // there, past the removal of 2.
        world.decoder.poll();
        world.drain();
        EXPECT_EQ(world.ended(), skippable);
        if (skippable) {
            EXPECT_NE(world.task(2), nullptr) << "skipped to the position";
            continue;
        }
        // Resetting the decoder drops the pending wait and unregisters its listener from the
        // animation manager.
        world.decoder.reset();
        EXPECT_FALSE(world.executor.isWaiting());
        EXPECT_TRUE(world.controller.animationManager().listeners().empty());
    }

    // Removing the awaited animation ends the wait; removing another does not.
    CodeStream s;
    waitStream(s, {}, false);
    AnimationWorld world(s.bytes);
    prepare(world);
    world.define(4, 5, kCommandX, {0, 1}, kSecond);
    world.run();
    // Task 4 is not awaited, so removing it leaves the stream waiting.
    world.controller.removeAnimation(4);
    drainMessages();
    world.drain();
    EXPECT_TRUE(world.executing());
    // Stopping layer 5's animations removes animation 1, which ends the wait and lets both
    // removals run.
    world.controller.stopAnimationsOfLayer(5);
    drainMessages();
    world.drain();
    EXPECT_TRUE(world.ended());
}

TEST_F(WaitTest, AWaitSavedMidwayResumesAfterLoad) {
    const struct {
        const char* name;
        int endsAfterSave;   // times animation 1 ends in the saved game before loading
        bool removeAfterSave;
        bool waitsAfterLoad;
    } cases[] = {
        {"resumes", 0, false, true},
        {"count reached", 2, false, false},
        {"animation gone", 0, true, false},
    };
    for (const auto& c : cases) {
        CodeStream s;
        // An absolute count of 2, marked skippable under key 3 but given no position.
        waitStream(s, {{1, "PUSH_I32 2"}, {3, "PUSH_I8 1"}}, false);
        // The decoder's record comes first, as in the game context; the
        // controller's is taken after the animation moved on or went.
        AnimationWorld before(s.bytes);
        prepare(before);
        before.run();
        ASSERT_TRUE(before.executing()) << c.name;
        lumo::io::ByteArrayOutputStream out;
        // Saved while animation 1 has not yet ended.
        before.decoder.save(out);
        for (int i = 0; i < c.endsAfterSave; ++i) runOnce(before);
        if (c.removeAfterSave) before.controller.removeAnimation(1);
        before.controller.save(out);
        const Bytes record(out.data(), out.data() + out.size());

        AnimationWorld after(s.bytes);
        prepare(after);
        after.decoder.start();
        ASSERT_TRUE(after.decoder.reset());
        ASSERT_TRUE(after.controller.reset());
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        // Read back in the order written, decoder then controller; afterLoad then checks the wait
        // against the restored animations.
        ASSERT_TRUE(after.decoder.load(in)) << c.name;
        ASSERT_TRUE(after.controller.load(in)) << c.name;
        ASSERT_TRUE(after.decoder.afterLoad()) << c.name;
        after.drain();
        // Two ends recorded before the controller's save already meet the count, and a removed
        // animation cannot end, so in both cases the wait ends at once.
        EXPECT_EQ(after.executing(), c.waitsAfterLoad) << c.name;
        if (!c.waitsAfterLoad) continue;
        EXPECT_EQ(after.executor.waitId(), 1);
        EXPECT_EQ(after.executor.waitCount(), 2);
        EXPECT_TRUE(after.executor.isSkippable());
        // A skippable wait without a position reads back as -1.
        EXPECT_EQ(after.executor.skipPosition(), -1);
        runOnce(after);
        EXPECT_TRUE(after.executing());
        runOnce(after);
        EXPECT_TRUE(after.ended()) << c.name;
    }
}

TEST_F(WaitTest, ASavedWaitStateIsCheckedWhenRead) {
    AnimationWorld world;
    // saveState throws IOException when no wait is pending.
    EXPECT_THROW(
        {
            lumo::io::ByteArrayOutputStream out;
            world.executor.saveState(out);
        },
        lumo::io::IOException)
        << "nothing to save without a wait";
    // An empty record and two short records must each be refused with IOFormatException, leaving
    // no wait behind.
    for (const Bytes& state : {Bytes{}, Bytes{1, 0, 0, 0, 2, 0, 0}, Bytes{1, 0, 0, 0, 2, 0, 0, 0}}) {
        lumo::io::MemoryInputStream in(state.data(), state.data() + state.size());
        EXPECT_THROW(world.executor.loadState(in, Executor::kWait, &world.decoder.codeReader(), &world.decoder, false),
                     lumo::io::IOFormatException);
        EXPECT_FALSE(world.executor.isWaiting());
    }
}

}  // namespace
}  // namespace animtest
