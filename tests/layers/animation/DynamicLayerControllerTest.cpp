/*
 * Exercises the dynamic layer controller directly: requests passed to startAnimation or
 * AnimationWorld::define become tasks in its animation manager. Each task is tied to a layer and,
 * for image properties with holdResources, to image resources the controller holds. The checks
 * cover how missing key times are filled in, which properties are forced to step, and replacing or
 * removing tasks by id, range and layer. They also read the controller's save record back under a
 * different clock, into a scenario with other resource indexes, and in truncated, inflated and
 * randomly damaged forms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "image/cache/ImageResourceCache.h"
#include "platform/io/IOException.h"
#include "tests/layers/animation/AnimationWorld.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"

namespace animtest {
namespace {

using lumo::animation::AnimationParams;
using lumo::animation::AnimationTask;

// Layer properties of the common table: 0 the image (discrete, an image
// resource), 1 X (interpolated).
constexpr int kControllerImage = 0, kControllerX = 1;

using ControllerTest = AnimationTest;

TEST_F(ControllerTest, KeyTimesAreCompletedAndDiscretePropertiesStep) {
    AnimationWorld world;
    world.addLayer(5);
    const std::int64_t d = 3 * kSecond;
    const struct {
        const char* name;
        int channel;
        std::int32_t function;
        std::vector<std::int64_t> times;
        std::int32_t expectedFunction;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {"linear", kControllerX, 1, {0, d}, 1, {0, d / 3, 2 * d / 3, d}},
        {"spline", kControllerX, 2, {0, d}, 2, {0, d / 3, 2 * d / 3, d}},
        {"discrete", kControllerX, 0, {0, d}, 0, {0, d / 4, 2 * d / 4, 3 * d / 4}},
        {"image index asked linear", kControllerImage, 1, {0, d}, 0, {0, d / 4, 2 * d / 4, 3 * d / 4}},
        {"image index asked spline", kControllerImage, 2, {}, 0, {0, d / 4, 2 * d / 4, 3 * d / 4}},
        {"equal counts keep their times", kControllerX, 1, {0, 5, 9, 11}, 1, {0, 5, 9, 11}},
    };
    // Every case reuses id 1, so startAnimation replaces the previous case's task.
    for (const auto& c : cases) {
        tov::LayerAnimationRequest request;
        request.layerId = 5;
        request.params.channel = c.channel;
        request.params.functionType = c.function;
        request.params.duration = d;
        request.params.keyValues = {10, 11, 12, 10};
        // With four values and only the first and last time given, interpolated functions spread
        // the keys over the duration in steps of d / 3. Discrete ones use steps of d / 4 and reach
        // the last value at 3d / 4, holding it for the final quarter; the image channel is
        // discrete whatever is asked, even with no times.
        request.params.keyTimes = c.times;
        world.controller.startAnimation(1, request);
        ASSERT_NE(world.task(1), nullptr) << c.name;
        EXPECT_EQ(world.task(1)->functionType, c.expectedFunction) << c.name;
        EXPECT_EQ(world.task(1)->keyTimes, c.expected) << c.name;
    }

    // The image index moves in steps: never between two key values.
    world.define(2, 5, kControllerImage, {10, 11, 12}, 300 * kMs);
    world.controller.animationManager().restartTask(2);
    auto layer = std::dynamic_pointer_cast<FakeLayer>(world.layers.findLayer(5));
    for (int i = 0; i < 20; ++i) {
        tick(world);
        const double v = layer->getProperty(kControllerImage);
        // Every sample is one of the key values, never a value between them.
        EXPECT_TRUE(v == 10 || v == 11 || v == 12) << v;
    }
    // After twenty ticks the image index has reached the last key, 12.
    EXPECT_EQ(layer->getProperty(kControllerImage), 12);
}

// Flags, modes, ids and image indexes change in steps, whatever function the
// animation asks for; every other property of a layer showing one image is
// interpolated, those without a descriptor too.
TEST_F(ControllerTest, ThePropertiesThatStepAreTheFlagsModesAndIds) {
    // Channels in this list must become discrete; every other channel from 0 to 71 stays linear.
    const std::vector<int> stepping = {0, 4, 5, 6, 7, 8, 9, 17, 24, 29, 34, 45, 67, 68, 71};
    AnimationWorld world;
    auto layer = std::make_shared<velmarin::test::ImageBasedFakeLayer>();
    world.layers.attachToParentLayer(layer->component(), tov::LayerManager::kGraphAreaId);
    ASSERT_TRUE(world.layers.addLayerNoFlag(5, layer));
    for (int index = 0; index < 72; ++index) {
        tov::LayerAnimationRequest request;
        request.layerId = 5;
        // No resources are held, so every channel, image index included, can take plain numbers.
        request.holdResources = false;
        request.params.channel = index;
        request.params.functionType = AnimationParams::kLinear;
        request.params.duration = kSecond;
        request.params.keyValues = {0, 10};
        world.controller.startAnimation(1, request);
        ASSERT_NE(world.task(1), nullptr) << index;
        const bool steps = std::find(stepping.begin(), stepping.end(), index) != stepping.end();
        EXPECT_EQ(world.task(1)->functionType, steps ? AnimationParams::kDiscrete : AnimationParams::kLinear) << index;
    }
}

TEST_F(ControllerTest, AMissingLayerOrTargetDefinesNothing) {
    AnimationWorld world;
    world.addLayer(5);
    world.define(1, 5, kControllerX, {0, 10}, kSecond);
    const AnimationTask* before = world.task(1);
    // A define for the missing layer 99 leaves the task already under id 1 in place.
    world.define(1, 99, kControllerX, {0, 20}, kSecond);
    world.define(2, 99, kControllerX, {0, 20}, kSecond);
    EXPECT_EQ(world.task(1), before) << "the animation defined before stays";
    EXPECT_EQ(world.task(2), nullptr);
}

TEST_F(ControllerTest, RedefiningAnIdReplacesItStoppedAndRetakesItsImages) {
    AnimationWorld world;
    world.addLayer(5);
    world.define(1, 5, kControllerImage, {10, 11, 12}, kSecond);
    // One held image per key value: 10, 11 and 12.
    ASSERT_EQ(world.controller.heldImages().size(), 3u);
    // Kept weakly, so it can show below whether any holder is left.
    std::weak_ptr<lumo::image::Image> image11 = world.controller.heldImages()[1].second;
    EXPECT_EQ(image11.lock(), tov::getImageResource(11, world.reader.get())) << "the cache shares the held image";
    world.controller.animationManager().restartTask(1);
    tick(world);
    ASSERT_EQ(world.task(1)->state(), AnimationTask::kRunning);

    const AnimationTask* first = world.task(1);
    // Redefining id 1 replaces the running task with a new idle one and releases images only the
    // old one used.
    world.define(1, 5, kControllerImage, {12, 12}, kSecond);
    EXPECT_NE(world.task(1), first);
    EXPECT_EQ(world.task(1)->state(), AnimationTask::kIdle);
    // Two entries for the two key values, both image 12.
    ASSERT_EQ(world.controller.heldImages().size(), 2u);
    EXPECT_TRUE(image11.expired()) << "image 11 is no longer held by anyone";

    // The trailing false is the hold flag, so task 2 holds nothing; task 3 animates X, a number.
    world.define(2, 5, kControllerImage, {10, 11}, kSecond, false);
    world.define(3, 5, kControllerX, {10, 11}, kSecond);
    EXPECT_EQ(world.controller.heldImages().size(), 2u) << "nothing held without the flag or on a number";
    world.controller.removeAnimation(1);
    // Removing the only holder empties the list.
    EXPECT_TRUE(world.controller.heldImages().empty());
}

TEST_F(ControllerTest, DeletingALayerRemovesExactlyItsAnimations) {
    AnimationWorld world;
    world.addLayer(5);
    auto other = world.addLayer(6);
    world.define(1, 5, kControllerX, {0, 100}, kSecond);
    world.define(2, 5, kControllerImage, {10, 11}, kSecond);
    world.define(3, 6, kControllerX, {0, 100}, kSecond);
    world.controller.animationManager().restartTask(3);
    // Removing layer 5 takes tasks 1 and 2 with it and releases the images task 2 held.
    world.layers.removeLayer(5);
    EXPECT_EQ(world.task(1), nullptr);
    EXPECT_EQ(world.task(2), nullptr);
    EXPECT_TRUE(world.controller.heldImages().empty());
    ASSERT_NE(world.task(3), nullptr);
    ticksFor(world, 500 * kMs);
    // Task 3 on layer 6 keeps running: halfway through 0 to 100 over a second, it is past 40.
    EXPECT_GT(other->getProperty(kControllerX), 40);

    world.controller.stopAnimationsOfLayer(6);
    // Stopping a layer's animations removes the tasks, not merely halts them.
    EXPECT_EQ(world.task(3), nullptr);
}

TEST_F(ControllerTest, RangesVisitOnlyTheAnimationsThatExist) {
    AnimationWorld world;
    world.addLayer(5);
    // Ids at both ends of the int32 range, each holding one image.
    for (std::int32_t id : {INT_MIN, 1, 2, 3, 4, 5, INT_MAX}) world.define(id, 5, kControllerImage, {10}, kSecond);
    // A range whose first id is above its last removes nothing.
    world.controller.stopAnimationsInRange(5, 3);
    EXPECT_EQ(world.controller.animationManager().getTaskMap().size(), 7u);
    // A one-id range removes that task and releases its image, leaving six.
    world.controller.stopAnimationsInRange(3, 3);
    EXPECT_EQ(world.task(3), nullptr);
    EXPECT_EQ(world.controller.heldImages().size(), 6u);
    EXPECT_EQ(world.controller.taskIdsInRange(INT_MIN, INT_MAX), (std::vector<std::int32_t>{INT_MIN, 1, 2, 4, 5, INT_MAX}));
    // Ranges include their end, even at INT_MAX.
    EXPECT_EQ(world.controller.taskIdsInRange(INT_MAX, INT_MAX), (std::vector<std::int32_t>{INT_MAX}));
    // The full int32 range removes every task and every held image.
    world.controller.stopAnimationsInRange(INT_MIN, INT_MAX);
    EXPECT_TRUE(world.controller.animationManager().getTaskMap().empty());
    EXPECT_TRUE(world.controller.heldImages().empty());
}

TEST_F(ControllerTest, ARelativeAnimationThatReturnsEndsAtItsStartValue) {
    AnimationWorld world;
    auto layer = world.addLayer(5);
    layer->setProperty(kControllerX, 40);
    tov::LayerAnimationRequest request;
    request.layerId = 5;
    request.params.channel = kControllerX;
    request.params.duration = 100 * kMs;
    request.params.endMode = 1;
    // The value rises by 25 from the start value 40; end mode 1 brings it back at the end.
    request.params.setRelativeTo(25);
    world.controller.startAnimation(1, request);
    world.controller.animationManager().restartTask(1);
    ticksFor(world, 50 * kMs);
    EXPECT_GT(layer->getProperty(kControllerX), 40);
    ticksFor(world, 100 * kMs);
    EXPECT_EQ(world.task(1)->state(), AnimationTask::kIdle);
    EXPECT_EQ(layer->getProperty(kControllerX), 40);
}

TEST_F(ControllerTest, ASavedAnimationContinuesAtItsPhaseUnderAnotherClock) {
    Bytes record;
    {
        AnimationWorld world;
        world.addLayer(5);
        world.define(1, 5, kControllerX, {0, 300}, 30 * kSecond);
        world.controller.animationManager().restartTask(1);
        // After 10 of 30 seconds, the task is a third of the way through 0 to 300.
        ticksFor(world, 10 * kSecond);
        record = saved(world.controller);
    }
    // The new world's clock is 1000 seconds later, so resuming by wall time would land past the
    // end.
    jumpClock(1000 * kSecond);
    AnimationWorld world;
    auto layer = world.addLayer(5);
    ASSERT_TRUE(world.load(record));
    ASSERT_NE(world.task(1), nullptr);
    EXPECT_EQ(world.task(1)->state(), AnimationTask::kRunning);
    tick(world);
    // Resumes at the saved phase: a third of 300 is 100.
    EXPECT_NEAR(layer->getProperty(kControllerX), 100, 1);
    ticksFor(world, 10 * kSecond);
    // Ten more seconds add another third: 200.
    EXPECT_NEAR(layer->getProperty(kControllerX), 200, 1);
}

// The base value (the property's value when a task began) is saved for every
// task and comes back for every task, not only for a running one: a task
// that ended keeps it, and so does one started again and waiting to begin.
TEST_F(ControllerTest, EveryTaskKeepsItsSavedBaseValue) {
    constexpr int kY = 2;
    Bytes record;
    {
        AnimationWorld world;
        auto layer = world.addLayer(5);
        layer->setProperty(kControllerX, 40);
        layer->setProperty(kY, 25);
        world.define(1, 5, kControllerX, {0, 300}, 100 * kMs);
        world.define(2, 5, kY, {0, 10}, kSecond);
        auto& manager = world.controller.animationManager();
        manager.restartTask(1);
        manager.restartTask(2);
        // Task 1 (100 ms) has ended by 200 ms, while task 2 (1 s) is still running; restarting
        // task 2 leaves it waiting.
        ticksFor(world, 200 * kMs);
        ASSERT_EQ(world.task(1)->state(), AnimationTask::kIdle);
        manager.restartTask(2);
        ASSERT_EQ(world.task(2)->state(), AnimationTask::kWaiting);
        ASSERT_EQ(world.task(1)->baseValue(), 40);
        ASSERT_EQ(world.task(2)->baseValue(), 25);
        record = saved(world.controller);
    }
    AnimationWorld world;
    world.addLayer(5);
    ASSERT_TRUE(world.load(record));
    ASSERT_NE(world.task(1), nullptr);
    ASSERT_NE(world.task(2), nullptr);
    EXPECT_EQ(world.task(1)->state(), AnimationTask::kIdle);
    EXPECT_EQ(world.task(1)->baseValue(), 40);
    EXPECT_EQ(world.task(2)->state(), AnimationTask::kWaiting);
    EXPECT_EQ(world.task(2)->baseValue(), 25);
}

// Key values far beyond the int32 range (a fuzzed record held 1.29e98) move
// a fake layer to the end of the range, as a product layer's position goes,
// and fractions to their floor.
TEST_F(ControllerTest, FakeLayerPositionsSaturateAsTheLayersDo) {
    AnimationWorld world;
    auto layer = world.addLayer(5);
    const struct {
        double value;
        double position;
    } cases[] = {{1.29e98, INT_MAX}, {-1.29e98, INT_MIN}, {3e9, INT_MAX}, {-7.5, -8}, {7.5, 7}};
    for (const auto& c : cases) {
        // A single key value, so once the 10 ms task ends the property holds it.
        world.define(1, 5, kControllerX, {c.value}, 10 * kMs);
        world.controller.animationManager().restartTask(1);
        ticksFor(world, 50 * kMs);
        EXPECT_EQ(layer->getProperty(kControllerX), c.position) << c.value;
    }
}

TEST_F(ControllerTest, ResourceKeysGoByNameAndFollowersByLivingIds) {
    Bytes record;
    {
        AnimationWorld world;
        world.addLayer(5);
        world.define(1, 5, kControllerImage, {10, 12}, kSecond);
        world.define(2, 5, kControllerX, {0, 5}, kSecond);
        // Tasks 3 and 4 pass false as the hold flag.
        world.define(3, 5, kControllerX, {0, 5}, kSecond, false);
        world.define(4, 5, kControllerImage, {11}, kSecond, false);
        auto& manager = world.controller.animationManager();
        // Task 1 gets followers 2 and 3; 3 is removed below, so only 2 can come back.
        manager.findTask(1)->addFollower(manager.findTask(2));
        manager.findTask(1)->addFollower(manager.findTask(3));
        manager.restartTask(2);
        // Stopping task 2 gives it one completion, which the record keeps.
        manager.stopTask(2, false, false);
        world.controller.removeAnimation(3);
        record = saved(world.controller);
        const std::string text(record.begin(), record.end());
        // Image keys are written as resource names, not indexes.
        EXPECT_NE(text.find("pic10"), std::string::npos);
        EXPECT_NE(text.find("pic12"), std::string::npos);
    }
    // This scenario numbers resources differently, so the saved names resolve to other indexes.
    AnimationWorld world(Bytes{26}, true);
    world.addLayer(5);
    ASSERT_TRUE(world.load(record));
    ASSERT_NE(world.task(1), nullptr);
    EXPECT_EQ(world.task(1)->keyValues, (std::vector<double>{12, 14})) << "indexes of the renumbered scenario";
    EXPECT_EQ(world.controller.heldImages().size(), 2u) << "only task 1 held images";
    // Task 4 is renumbered as well, though it holds nothing.
    EXPECT_EQ(world.task(4)->keyValues, (std::vector<double>{13}));
    auto& manager = world.controller.animationManager();
    ASSERT_EQ(world.task(1)->followers().size(), 1u);
    EXPECT_EQ(world.task(1)->followers()[0].lock(), manager.findTask(2));
    EXPECT_EQ(world.task(2)->completionCount(), 1);
    EXPECT_EQ(world.task(3), nullptr);

    // A layer that is gone drops its tasks; a foreign tag leaves nothing.
    AnimationWorld empty;
    // Without layer 5 the record still loads, but every task is dropped.
    ASSERT_TRUE(empty.load(record));
    EXPECT_TRUE(empty.controller.animationManager().getTaskMap().empty());
    Bytes foreign = record;
    // Changing the first byte of the tag makes the record foreign.
    foreign[0] = 'X';
    EXPECT_FALSE(world.load(foreign));
    // A failed load leaves the controller empty, not holding the tasks it had before.
    EXPECT_TRUE(world.controller.animationManager().getTaskMap().empty());
    EXPECT_TRUE(world.controller.heldImages().empty());
}

TEST_F(ControllerTest, DamagedRecordsFailCleanly) {
    AnimationWorld world;
    world.addLayer(5);
    world.addLayer(6);
    world.define(1, 5, kControllerImage, {10, 12, 3}, kSecond);
    world.define(2, 6, kControllerX, {0, 5, 7}, kSecond);
    tov::LayerAnimationRequest spline;
    spline.layerId = 6;
    spline.params.channel = 2;
    spline.params.functionType = AnimationParams::kSpline;
    spline.params.duration = kSecond;
    spline.params.keyValues = {1, 2};
    spline.params.keySplines = {{0.2, 0.1, 0.8, 0.9}};
    world.controller.startAnimation(3, spline);
    auto& manager = world.controller.animationManager();
    manager.findTask(1)->addFollower(manager.findTask(2));
    manager.restartTask(1);
    manager.restartTask(3);
    tick(world);
    const Bytes record = saved(world.controller);

    // Every strict prefix of the record, from empty to one byte short, must throw
    // IOFormatException.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        const Bytes shorter(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(world.load(shorter), lumo::io::IOFormatException) << cut;
    }
    ASSERT_TRUE(world.load(record));
    EXPECT_EQ(manager.getTaskMap().size(), 3u);

    // Counts claiming billions of entries allocate nothing for them.
    const auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        // Writes v little-endian, four bytes from offset at.
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    // After the tag and clock; then the first task's id, two times and five int32 fields.
    const std::size_t taskCount = 12, valueCount = taskCount + 4 + 4 + 16 + 20;
    // Three tasks and task 1's three key values confirm both offsets before they are overwritten.
    ASSERT_EQ(record[taskCount], 3);
    ASSERT_EQ(record[valueCount], 3) << "task 1 has three key values";
    for (std::size_t at : {taskCount, valueCount}) {
        Bytes hostile = record;
        put32(hostile, at, 0xFFFFFFF0u);
        // The count claims 0xFFFFFFF0 entries, but only 40 bytes follow, so the load must fail on
        // the missing data.
        hostile.resize(at + 40);
        velmarin::test::AllocationCounter counter;
        EXPECT_THROW(world.load(hostile), lumo::io::IOFormatException) << at;
        // Under 64 KiB allocated in all during the failed load.
        EXPECT_LT(counter.total(), 64u * 1024) << at;
    }

    // A fixed seed, so the same 10000 mutations run every time.
    std::mt19937 rng(70);
    for (int i = 0; i < 10000; ++i) {
        Bytes damaged = record;
        velmarin::test::mutateBytes(damaged, rng);
        // A mutated record may load or throw IOFormatException; any other exception fails the
        // test.
        try {
            world.load(damaged);
        } catch (const lumo::io::IOFormatException&) {
        }
        if (i % 1000 == 0) {
            // Whatever was restored runs.
            manager.restartTask(1);
            ticksFor(world, 50 * kMs);
        }
    }
}

}  // namespace
}  // namespace animtest
