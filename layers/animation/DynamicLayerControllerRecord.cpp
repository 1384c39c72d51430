// The controller's saved record "DLC3": the tag, the timer clock when saved,
// then every task in ascending id order with its parameters, its progress
// and its follower ids. Key values of a resource-valued property go by the
// resource's name, so a rebuilt scenario whose indexes moved still finds
// them. Counts are only loop bounds: nothing is allocated for an entry before
// its bytes were read.

#include <bit>

#include "layers/animation/DynamicLayerController.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/ResourceRef.h"

namespace tov {
namespace {

using lumo::animation::AnimationTask;
using lumo::animation::KeySpline;

// Doubles travel as their raw 64-bit pattern through the int64 writer, so NaN payloads and signed
// zeros come back bit for bit.
void writeDouble(lumo::io::OutputStream& out, double v) { lumo::io::writeInt64(out, std::bit_cast<std::int64_t>(v)); }
double readDouble(lumo::io::InputStream& in) { return std::bit_cast<double>(lumo::io::readInt64(in)); }

// The global timer's clock; save writes it, and load measures the shift from the saved clock to
// now.
std::int64_t currentTime() { return lumo::core::GlobalTimerTaskManager::getInstance()->getCurrentTime(); }

// Clock arithmetic wraps rather than overflows: the saved clock is outside data.
std::int64_t wrappingAdd(std::int64_t a, std::int64_t b) {
    // Unsigned arithmetic wraps by definition, so INT64_MAX + 1 yields INT64_MIN rather than
    // undefined signed overflow.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t wrappingSub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// Record codes: 1 waiting, 2 running, 0 for any other state; readTask restarts only codes 1 and 2.
std::uint32_t savedState(AnimationTask::State state) {
    switch (state) {
        case AnimationTask::kWaiting: return 1;
        case AnimationTask::kRunning: return 2;
        default: return 0;
    }
}

}  // namespace

// Fields are written in exactly the order readTask reads them; changing one side without the other
// misreads this task and every later one.
void DynamicLayerController::save(lumo::io::OutputStream& out) {
    lumo::io::writeUInt32(out, kTag);
    lumo::io::writeInt64(out, currentTime());
    const auto& tasks = manager_.getTaskMap();
    // The task map is ordered by id, so tasks are written in ascending id order.
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(tasks.size()));
    for (const auto& entry : tasks) {
        const lumo::animation::AnimationTaskState state = manager_.getTaskState(entry);
        const AnimationTask& task = *entry.second;
        lumo::io::writeInt32(out, entry.first);
        lumo::io::writeInt64(out, task.delay);
        lumo::io::writeInt64(out, task.duration);
        lumo::io::writeInt32(out, task.endMode);
        lumo::io::writeInt32(out, task.absolute);
        lumo::io::writeInt32(out, task.functionType);
        const auto layerId = task.target ? layers_.findIdByAnimationTarget(task.target) : std::nullopt;
        // A target registered to no layer is still written, with kNoLayer in place of its id, so
        // the record keeps the same shape.
        lumo::io::writeInt32(out, layerId ? *layerId : kNoLayer);
        lumo::io::writeInt32(out, task.channel);

        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(task.keyValues.size()));
        const ManagedLayer* layer = layerOfTarget(task.target);
        const LayerPropertyInfo* info = layer ? layer->propertyInfo(task.channel) : nullptr;
        // Any resource kind other than a plain number goes by name, so a key value 12.7 is saved
        // as a reference to resource 12 and maps to that resource's new index on load. Without a
        // layer or property info, values stay raw doubles.
        const bool byName = info && info->resourceKind != LayerPropertyInfo::kNumber;
        // One flag byte tells load which encoding follows for all of this task's key values.
        out.write(byName ? 1 : 0);
        for (double value : task.keyValues) {
            if (byName) writeResourceRef(out, resourceIndexOf(value), scenario_);
            else writeDouble(out, value);
        }
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(task.keyTimes.size()));
        for (std::int64_t time : task.keyTimes) lumo::io::writeInt64(out, time);
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(task.keySplines.size()));
        for (const KeySpline& spline : task.keySplines) {
            writeDouble(out, spline.x1);
            writeDouble(out, spline.y1);
            writeDouble(out, spline.x2);
            writeDouble(out, spline.y2);
        }

        // Progress follows the parameters: completion count, state code, start time on the saved
        // clock, base value, follower ids, then whether the task held images.
        lumo::io::writeInt32(out, state.count);
        lumo::io::writeUInt32(out, savedState(task.state()));
        lumo::io::writeInt64(out, state.startTime);
        writeDouble(out, state.baseValue);
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(state.followerIds.size()));
        for (int follower : state.followerIds) lumo::io::writeInt32(out, follower);
        out.write(holdsImages(entry.first) ? 1 : 0);
    }
}

bool DynamicLayerController::load(lumo::io::InputStream& in) {
    // Clearing comes before the tag check, which is why a record of another tag leaves no
    // animation at all.
    removeAllAnimations();
    if (lumo::io::readUInt32(in) != kTag) return false;
    const std::int64_t savedClock = lumo::io::readInt64(in);
    const std::uint32_t count = lumo::io::readUInt32(in);
    // This shift moves saved start times onto the current clock. With a saved clock of 1000 and
    // now at 5000, the shift is 4000, so a task started at 900 resumes at 4900 and keeps its 100
    // of elapsed time.
    const std::int64_t shift = wrappingSub(currentTime(), savedClock);
    std::vector<std::pair<std::int32_t, std::int32_t>> links;  // task, follower
    for (std::uint32_t i = 0; i < count; ++i) readTask(in, shift, links);
    // Links are joined only after every task exists, since a task may follow one with a higher id.
    // A link to a task that was not rebuilt is dropped, and an existing link is not added twice.
    for (const auto& [id, followerId] : links) {
        const auto task = manager_.findTask(id);
        const auto follower = manager_.findTask(followerId);
        if (task && follower && task->findFollower(follower) < 0) task->addFollower(follower);
    }
    return true;
}

void DynamicLayerController::readTask(lumo::io::InputStream& in, std::int64_t clockShift,
                                      std::vector<std::pair<std::int32_t, std::int32_t>>& links) {
    const std::int32_t id = lumo::io::readInt32(in);
    LayerAnimationRequest request;
    lumo::animation::AnimationParams& params = request.params;
    params.delay = lumo::io::readInt64(in);
    params.duration = lumo::io::readInt64(in);
    params.endMode = lumo::io::readInt32(in);
    params.absolute = lumo::io::readInt32(in);
    params.functionType = lumo::io::readInt32(in);
    request.layerId = lumo::io::readInt32(in);
    params.channel = lumo::io::readInt32(in);

    const std::uint32_t valueCount = lumo::io::readUInt32(in);
    const bool byName = lumo::io::readByte(in) != 0;
    for (std::uint32_t i = 0; i < valueCount; ++i)
        params.keyValues.push_back(byName ? static_cast<double>(readResourceRef(in, scenario_)) : readDouble(in));
    const std::uint32_t timeCount = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < timeCount; ++i) params.keyTimes.push_back(lumo::io::readInt64(in));
    const std::uint32_t splineCount = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < splineCount; ++i) {
        KeySpline spline;
        spline.x1 = readDouble(in);
        spline.y1 = readDouble(in);
        spline.x2 = readDouble(in);
        spline.y2 = readDouble(in);
        params.keySplines.push_back(spline);
    }

    const std::int32_t completions = lumo::io::readInt32(in);
    const std::uint32_t state = lumo::io::readUInt32(in);
    const std::int64_t startTime = lumo::io::readInt64(in);
    const double baseValue = readDouble(in);
    const std::uint32_t followerCount = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < followerCount; ++i) links.emplace_back(id, lumo::io::readInt32(in));
    request.holdResources = lumo::io::readByte(in) != 0;

    // Rebuilding through startAnimation reapplies the discrete rule, recomputes key times, rehangs
    // the target and rehold images. If the layer id no longer resolves, no task is made and the
    // rest of the saved progress is skipped.
    startAnimation(id, request);
    const auto task = manager_.findTask(id);
    if (!task) return;
    task->setCompletionCount(completions);
    // Saved in every state, so restored in every state: a task loaded idle
    // saves the value it was saved with (a waiting one takes a new value
    // when it begins).
    task->setBaseValue(baseValue);
    // Only waiting (1) and running (2) tasks are restarted, passing whether each was waiting or
    // running and its start time shifted onto the current clock.
    if (state == 1 || state == 2)
        manager_.startTask(id, state == 1, state == 2, wrappingAdd(startTime, clockShift), baseValue);
}

}  // namespace tov
