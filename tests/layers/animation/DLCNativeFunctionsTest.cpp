/*
 * Calls the animation controller's native functions directly on a bare execution context, with
 * fake layer 5 present. The tests check the tasks those calls define, the faults raised by wrong
 * or short argument stacks, and how id ranges are started, stopped, chained and removed. Each call
 * clears the context and pushes the arguments plus one slot for the call itself before invoking
 * the native by its index.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "layers/commands/DLCNativeFunctions.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "tests/layers/animation/AnimationWorld.h"

namespace animtest {
namespace {

using lumo::animation::AnimationTask;
using ystvm::Slot;

// The enumerators number 0 to 11 and are passed as the native index to invoke, so their order
// decides which function each call reaches.
enum Native : std::int64_t {
    kDefine,
    kDefineDiscrete,
    kRemove,
    kRemoveRange,
    kRemoveAll,
    kRemoveOfLayer,
    kStart,
    kStartRange,
    kChain,
    kUnchain,
    kStop,
    kStopRange,
};

// Channel numbers passed as the channel argument: 0 for the image, 1 for x.
constexpr int kImage = 0, kX = 1;

class NativesTest : public AnimationTest {
protected:
    // The executor registers its functions into this fixture's own manager, not the world's
    // natives.
    NativesTest() {
        world.addLayer(5);
        world.executor.initNativeFunction(natives);
    }
    // Pushes the arguments and the call's own slot, then calls.
    void call(Native native, const std::vector<Slot>& args) {
        // The trailing int32 0 is the call's own slot. A case that leaves out one argument
        // therefore comes up one slot short and faults with "Short stack size."
        ctx.clear();
        for (const Slot& s : args) ctx.push(s);
        ctx.push(Slot::int32(0));
        natives.invoke(ctx, tov::NativeFunctionManager::kBoundEntry, native);
    }
    static Slot i(std::int32_t v) { return Slot::int32(v); }
    static Slot obj(const ystvm::ObjectPtr& o) { return Slot::objectRef(o.get()); }
    // Returns the VM fault's message, or an empty string when the call raised none.
    std::string fault(Native native, const std::vector<Slot>& args) {
        try {
            call(native, args);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "";
    }

    AnimationWorld world;
    tov::NativeFunctionManager natives;
    ystvm::ExecutionContext ctx{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(NativesTest, DefineTakesEveryFunctionAndUnclampedControlPoints) {
    // Three control groups: the first has four values and forms one spline, the second has three
    // values, and the third is null.
    const auto controls = objectArray({doubleArray({1.5, 0.25, -0.2, 1}), doubleArray({1, 2, 3}), nullptr});
    // The delay of 10 is scaled to 10 ms and the key times to ms. Function 7 is stored as 2; the
    // tenth argument sets the end mode and the eleventh sets absolute. Spline values outside 0..1,
    // such as 1.5 and -0.2, are kept.
    call(kDefine, {i(1), i(5), i(kX), i(10), i(-5), obj(doubleArray({0, 10, 20})), obj(int32Array({0, 5, 9})),
                   obj(controls), i(7), i(1), i(0)});
    const AnimationTask* task = world.task(1);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->delay, 10 * kMs);
    EXPECT_EQ(task->duration, 0) << "a negative duration gives 0";
    EXPECT_EQ(task->functionType, 2);
    EXPECT_EQ(task->absolute, 0);
    EXPECT_EQ(task->endMode, 1);
    EXPECT_EQ(task->keyValues, (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(task->keyTimes, (std::vector<std::int64_t>{0, 5 * kMs, 9 * kMs}));
    ASSERT_EQ(task->keySplines.size(), 1u) << "groups not of four are passed over";
    EXPECT_EQ(task->keySplines[0].x1, 1.5);
    EXPECT_EQ(task->keySplines[0].x2, -0.2);
    // Functions 0 and 1 are stored as given. Here the end mode is 0 and absolute is 1, the reverse
    // of the first call.
    for (std::int32_t function : {0, 1}) {
        call(kDefine, {i(1), i(5), i(kX), i(0), i(100), obj(doubleArray({0, 1})), obj(int32Array({})),
                       obj(doubleArray({})), i(function), i(0), i(1)});
        EXPECT_EQ(world.task(1)->functionType, function);
        EXPECT_EQ(world.task(1)->absolute, 1);
        EXPECT_EQ(world.task(1)->endMode, 0);
    }

    for (std::int32_t hold : {0, 3}) {
        // The int32 values 10, 11 and 12 become the key values. A nonzero hold argument keeps
        // their three images held; 0 holds none.
        call(kDefineDiscrete, {i(2), i(5), i(kImage), i(0), i(300), obj(int32Array({10, 11, 12})),
                               obj(int32Array({})), i(1), i(hold)});
        ASSERT_NE(world.task(2), nullptr);
        EXPECT_EQ(world.task(2)->keyValues, (std::vector<double>{10, 11, 12}));
        EXPECT_EQ(world.task(2)->functionType, 0);
        EXPECT_EQ(world.task(2)->endMode, 0);
        EXPECT_EQ(world.controller.heldImages().size(), hold ? 3u : 0u);
    }
}

TEST_F(NativesTest, BadArgumentsRaiseTheirFaultsAndDefineNothing) {
    // The slots hold no count: the arrays are kept here.
    const ystvm::ObjectPtr valueArray = doubleArray({0, 1}), intArray = int32Array({0, 1}), noArray = doubleArray({});
    const ystvm::ObjectPtr intGroups = objectArray({int32Array({1, 2, 3, 4})});
    const Slot values = obj(valueArray), ints = obj(intArray), none = obj(noArray);
    // Each case must raise exactly the given message and leave task 1 undefined, so a fault aborts
    // the definition.
    const struct {
        const char* name;
        Native native;
        std::vector<Slot> args;
        const char* fault;
    } cases[] = {
        {"short stack", kDefine, {i(1), i(5), i(kX), i(0), i(100), values, ints, none, i(1), i(0)}, "Short stack size."},
        {"double for an int", kDefine, {i(1), i(5), Slot::float64(1), i(0), i(100), values, ints, none, i(1), i(0), i(0)},
         "Type mismatch."},
        {"int for an array", kDefine, {i(1), i(5), i(kX), i(0), i(100), i(0), ints, none, i(1), i(0), i(0)},
         "Type mismatch."},
        {"int32 key values", kDefine, {i(1), i(5), i(kX), i(0), i(100), ints, ints, none, i(1), i(0), i(0)},
         "Primitive type mismatch."},
        {"double key times", kDefine, {i(1), i(5), i(kX), i(0), i(100), values, values, none, i(1), i(0), i(0)},
         "Primitive type mismatch."},
        {"no key values", kDefine, {i(1), i(5), i(kX), i(0), i(100), Slot::objectRef(nullptr), ints, none, i(1), i(0), i(0)},
         "Null object reference."},
        {"control group of ints", kDefine,
         {i(1), i(5), i(kX), i(0), i(100), values, ints, obj(intGroups), i(2), i(0), i(0)},
         "Primitive type mismatch."},
        {"discrete with doubles", kDefineDiscrete, {i(1), i(5), i(kX), i(0), i(100), values, ints, i(0), i(1)},
         "Primitive type mismatch."},
        {"discrete short", kDefineDiscrete, {i(1), i(5), i(kX), i(0), i(100), ints, ints, i(0)}, "Short stack size."},
        {"stop short", kStop, {i(1), i(0)}, "Short stack size."},
        {"range with a double", kStopRange, {i(1), i(2), i(0), Slot::float64(0)}, "Type mismatch."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fault(c.native, c.args), c.fault) << c.name;
        EXPECT_EQ(world.task(1), nullptr) << c.name;
    }
    EXPECT_EQ(fault(kRemoveAll, {}), "") << "no stack check";
}

TEST_F(NativesTest, RangesStartStopAndRemoveOnlyWhatExists) {
    // Ids span from INT_MIN to INT_MAX, so the full range must reach both extremes.
    for (std::int32_t id : {INT_MIN, 1, 2, 3, 4, 5, INT_MAX}) world.define(id, 5, kX, {0, 1}, kSecond);
    auto& manager = world.controller.animationManager();
    call(kStartRange, {i(INT_MIN), i(INT_MAX)});
    for (const auto& [id, task] : manager.getTaskMap()) EXPECT_EQ(task->state(), AnimationTask::kWaiting) << id;
    // Stopping the range 2..3 leaves task 2 with one completion and task 3 idle.
    call(kStopRange, {i(2), i(3), i(1), i(0)});
    EXPECT_EQ(world.task(2)->completionCount(), 1);
    EXPECT_EQ(world.task(3)->state(), AnimationTask::kIdle);
    // The range 4..4 removes only task 4. The reversed range INT_MAX..INT_MIN removes nothing,
    // which is why both extremes remain in the list below.
    call(kRemoveRange, {i(4), i(4)});
    call(kRemoveRange, {i(INT_MAX), i(INT_MIN)});
    call(kRemove, {i(5)});
    EXPECT_EQ(world.controller.taskIdsInRange(INT_MIN, INT_MAX), (std::vector<std::int32_t>{INT_MIN, 1, 2, 3, INT_MAX}));

    call(kChain, {i(1), i(2)});
    // Chaining the same pair twice still leaves a single follower.
    call(kChain, {i(1), i(2)});
    ASSERT_EQ(world.task(1)->followers().size(), 1u);
    // Stopping task 1 with the third argument 1 starts its follower, task 2.
    call(kStop, {i(1), i(0), i(1)});
    EXPECT_EQ(world.task(2)->state(), AnimationTask::kWaiting) << "started as 1's follower";
    call(kUnchain, {i(1), i(2)});
    EXPECT_TRUE(world.task(1)->followers().empty());
    call(kStart, {i(3)});
    EXPECT_EQ(world.task(3)->state(), AnimationTask::kWaiting);
    // Every task left belongs to layer 5, so removing by layer empties the map.
    call(kRemoveOfLayer, {i(5)});
    EXPECT_TRUE(manager.getTaskMap().empty());
    world.define(1, 5, kX, {0, 1}, kSecond);
    call(kRemoveAll, {});
    EXPECT_TRUE(manager.getTaskMap().empty());
}

}  // namespace
}  // namespace animtest
