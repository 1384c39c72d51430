/*
 * Drives the layer cursor manager through its command executor and through its native functions,
 * then checks the state each leaves behind. The fixture builds a cursor screen over the runner's
 * fixed layer tree and a manager over that screen's window and root and the layer manager. Its
 * constructor registers the executor, so each run() hands encoded command streams to it. The
 * functions fixture adds a native function manager bound to the same cursor manager and calls
 * natives on an execution context whose stack it fills first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "layers/commands/LayerCursorCmdExecutor.h"
#include "layers/cursor/LayerCursorManager.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/layers/cursor/CursorWorld.h"

namespace {

using Stream = velmarin::test::CodeStream;
using velmarin::test::CursorRecorder;
using velmarin::test::CursorScreen;

constexpr std::int32_t kSet = tov::LayerCursorCmdExecutor::kSet;
constexpr std::int32_t kClear = tov::LayerCursorCmdExecutor::kClear;

class LayerCursorCommandsTest : public velmarin::test::LayerCommandRunner {
protected:
    LayerCursorCommandsTest() { addExecutor(&commands_); }

    // Must come before cursors_, which is built from screen_.window and screen_.root. commands_ is
    // built from cursors_ in turn, so this declaration order is also the order of construction.
    CursorScreen screen_{tree, std::make_unique<CursorRecorder>()};
    tov::LayerCursorManager cursors_{screen_.window, screen_.root, manager};

private:
    tov::LayerCursorCmdExecutor commands_{cursors_};
};

TEST_F(LayerCursorCommandsTest, SetNeedsANumberAndRunsItsStepsInOrder) {
    // Key 4 carries the cursor number, key 0 a single id, keys 1 and 2 a range's first and last
    // id, and key 3 the override switch. This stream has every key but 4, so nothing is assigned
    // and no override is set.
    run(Stream().command(kSet).intOperand(0, 3).intOperand(3, 1).intOperand(1, 5).intOperand(2, 7).end());
    EXPECT_EQ(cursors_.entryCount(), 0u);
    EXPECT_FALSE(cursors_.hasOverride());

    // Keys in any order: the override, layer 3, then 5 to 7; an unknown key is read and dropped.
    run(Stream().command(kSet).intOperand(2, 7).intOperand(4, 20).intOperand(9, 1).intOperand(1, 5)
            .intOperand(0, 3).intOperand(3, 1).end());
    EXPECT_TRUE(cursors_.hasOverride());
    EXPECT_EQ(cursors_.overrideNumber(), 20);
    for (std::int32_t id : {3, 5, 6, 7}) EXPECT_EQ(cursors_.layerCursor(id), 20) << id;
    EXPECT_EQ(cursors_.entryCount(), 4u);
    // Setting a number through the command also loads that number's cursor.
    EXPECT_TRUE(cursors_.isLoaded(20));

    // A range without its last id, a false key 3, a negative number.
    run(Stream().command(kSet).intOperand(4, -1).intOperand(1, 10).intOperand(3, 0).intOperand(0, 4).end());
    // Key 1 without key 2 assigns nothing to id 10, and key 3 at 0 leaves the earlier override of
    // 20 in place. Layer 4 stores -1 like any other number.
    EXPECT_EQ(cursors_.layerCursor(4), -1);
    EXPECT_EQ(cursors_.layerCursor(10), std::nullopt);
    EXPECT_EQ(cursors_.overrideNumber(), 20);
}

TEST_F(LayerCursorCommandsTest, RangesStopAtTheLargestIdAndAtTheLimit) {
    // The range INT_MAX - 1 .. INT_MAX gives exactly two entries, so the walk ends at INT_MAX and
    // does not wrap around.
    run(Stream().command(kSet).intOperand(1, INT_MAX - 1).intOperand(2, INT_MAX).intOperand(4, 21).end());
    EXPECT_EQ(cursors_.entryCount(), 2u);
    EXPECT_EQ(cursors_.layerCursor(INT_MAX), 21);
    run(Stream().command(kSet).intOperand(1, 9).intOperand(2, 8).intOperand(4, 21).end());
    EXPECT_EQ(cursors_.entryCount(), 2u) << "first above last";

    run(Stream().command(kSet).intOperand(1, INT_MIN).intOperand(2, INT_MAX).intOperand(4, 2).end());
    // The map already holds INT_MAX - 1 and INT_MAX. New ids from INT_MIN through INT_MIN + 65532
    // add 65,533 more, which makes 65,535 entries in all. There the range stops, and the two held
    // ids keep 21.
    EXPECT_EQ(cursors_.entryCount(), tov::LayerCursorManager::kMaxEntries);
    // 65,533 new ids besides the two held.
    EXPECT_EQ(cursors_.layerCursor(INT_MIN + 65532), 2);
    EXPECT_EQ(cursors_.layerCursor(INT_MIN + 65533), std::nullopt);
    EXPECT_EQ(cursors_.layerCursor(INT_MAX), 21) << "held ids past the limit keep their cursor";

    run(Stream().command(kClear).intOperand(1, INT_MIN).intOperand(2, INT_MAX).end());
    EXPECT_EQ(cursors_.entryCount(), 0u);
}

TEST_F(LayerCursorCommandsTest, ClearRemovesByAllIdAndRange) {
    cursors_.setOverride(21);
    for (std::int32_t id : {1, 2, 3, 4, 8}) cursors_.assignCursor(id, 20);
    // Key 0 removes id 1 and keys 1 and 2 remove 3 through 4, leaving ids 2 and 8 and the
    // override.
    run(Stream().command(kClear).intOperand(2, 4).intOperand(0, 1).intOperand(1, 3).end());
    EXPECT_EQ(cursors_.layerCursor(1), std::nullopt);
    EXPECT_EQ(cursors_.layerCursor(2), 20);
    EXPECT_EQ(cursors_.layerCursor(3), std::nullopt);
    EXPECT_EQ(cursors_.layerCursor(4), std::nullopt);
    EXPECT_TRUE(cursors_.hasOverride());
    // Here key 3 clears everything: id 8 goes although no key names it, and the override is
    // switched off with its number reset to 0.
    run(Stream().command(kClear).intOperand(0, 2).intOperand(3, 1).end());
    EXPECT_EQ(cursors_.entryCount(), 0u);
    EXPECT_FALSE(cursors_.hasOverride());
    EXPECT_EQ(cursors_.overrideNumber(), 0);
}

class LayerCursorFunctionsTest : public LayerCursorCommandsTest {
protected:
    enum Native : std::int64_t { kAssign, kOverride, kRemove, kClearAll };

    LayerCursorFunctionsTest() { tov::initLayerCursorFunctions(natives_, cursors_); }
    void call(Native native, const std::vector<ystvm::Slot>& args) {
        // Emptied first, so values left by an earlier call that threw cannot reach this one.
        ctx_.clear();
        for (const ystvm::Slot& s : args) ctx_.push(s);
        ctx_.push(ystvm::Slot::int32(0));
        natives_.invoke(ctx_, tov::NativeFunctionManager::kBoundEntry, native);
    }
    static ystvm::Slot i(std::int32_t v) { return ystvm::Slot::int32(v); }

    tov::NativeFunctionManager natives_;
    ystvm::ExecutionContext ctx_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(LayerCursorFunctionsTest, TheFourNativesAssignOverrideRemoveAndClear) {
    call(kAssign, {i(6), i(21)});
    EXPECT_EQ(cursors_.layerCursor(6), 21);
    EXPECT_TRUE(cursors_.isLoaded(21));
    call(kOverride, {i(2)});
    EXPECT_TRUE(cursors_.hasOverride());
    EXPECT_EQ(cursors_.overrideNumber(), 2);
    call(kRemove, {i(6)});
    call(kRemove, {i(6)});
    EXPECT_EQ(cursors_.entryCount(), 0u);
    call(kAssign, {i(7), i(20)});
    call(kClearAll, {});
    EXPECT_EQ(cursors_.entryCount(), 0u);
    EXPECT_FALSE(cursors_.hasOverride());

    const auto fault = [&](Native native, const std::vector<ystvm::Slot>& args) -> std::string {
        try {
            call(native, args);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "";
    };
    // A missing argument and a float where an int is expected both throw, and neither failed call
    // adds an entry.
    EXPECT_EQ(fault(kAssign, {i(6)}), "Short stack size.");
    EXPECT_EQ(fault(kOverride, {ystvm::Slot::float64(2)}), "Type mismatch.");
    EXPECT_EQ(cursors_.entryCount(), 0u);
}

}  // namespace
