/*
 * Turns the animation commands of the code stream into calls on the dynamic layer controller and
 * its animation manager. Each handler reads its keyed operands through readOperands into locals
 * and then acts on them. Every handler but the wait returns false, so its command completes at
 * once. The wait handler checks any skip position and then calls startWait. startWait either
 * completes at once or registers this executor as an animation listener and keeps the command
 * running. The wait then ends through onAnimationEvent, skip or abort. saveState writes the
 * pending wait, and loadState reads it back and restarts it through startWait.
 */
#include "layers/commands/DynamicLayerControllerCmdExecutor.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/execspeed/ExecSpeed.h"
#include "layers/animation/DynamicLayerController.h"
#include "layers/commands/AnimationArrays.h"
#include "layers/commands/AnimationDefinition.h"
#include "layers/commands/DLCNativeFunctions.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/code/CodePointer.h"
#include "scenario/decoder/JumpTarget.h"

namespace tov {
namespace {

// Operand milliseconds become the nanoseconds of AnimationParams. Because this constant is 64-bit,
// the 32-bit operand is widened before the product, so 2000000 ms gives 2000000000000 ns without
// overflow.
constexpr std::int64_t kNsPerMs = 1000000;

// The first id a range operand remembers until its last id comes.
class RangeStart {
public:
    // A second first id before any last id replaces the earlier one.
    void remember(std::int32_t first) {
        first_ = first;
        held_ = true;
    }
    // The animations from the remembered first to last that exist, in
    // ascending order, or none without a first; the first is forgotten.
    std::vector<std::int32_t> take(const DynamicLayerController& controller, std::int32_t last) {
        // Clearing the flag here means each first id serves one last id only. For the operands
        // first 5, last 9, last 12, the second take returns an empty list.
        const bool held = std::exchange(held_, false);
        return held ? controller.taskIdsInRange(first_, last) : std::vector<std::int32_t>{};
    }

private:
    std::int32_t first_ = 0;
    bool held_ = false;
};

}  // namespace

// Maps each opcode to its handler for the CodeCmdExecutorImpl dispatch.
const DynamicLayerControllerCmdExecutor::Command DynamicLayerControllerCmdExecutor::kCommands[8] = {
    {kDefine, false, &DynamicLayerControllerCmdExecutor::defineAnimation},
    {kRemove, false, &DynamicLayerControllerCmdExecutor::removeAnimations},
    {kStart, false, &DynamicLayerControllerCmdExecutor::startAnimations},
    {kChain, false, &DynamicLayerControllerCmdExecutor::chainAnimation},
    {kWait, false, &DynamicLayerControllerCmdExecutor::waitAnimation},
    {kStop, false, &DynamicLayerControllerCmdExecutor::stopAnimation},
    {kFinish, false, &DynamicLayerControllerCmdExecutor::finishAnimations},
    {kUnchain, false, &DynamicLayerControllerCmdExecutor::unchainAnimations},
};

DynamicLayerControllerCmdExecutor::DynamicLayerControllerCmdExecutor(DynamicLayerController& controller,
                                                                     std::shared_ptr<ExecSpeed> speed,
                                                                     const SecReader& scenario)
    : CodeCmdExecutorImpl(kCommands), controller_(controller), speed_(std::move(speed)), scenario_(scenario) {}

// A wait that is still pending has this executor registered as a listener, so it is unregistered
// before the controller could call into a destroyed object.
DynamicLayerControllerCmdExecutor::~DynamicLayerControllerCmdExecutor() { controller_.removeAnimationListener(this); }

void DynamicLayerControllerCmdExecutor::initNativeFunction(NativeFunctionManager& natives) {
    initDynamicLayerControllerFunctions(natives, controller_);
}

// Collects all operands into one AnimationDefinition. The request reaches the controller under its
// id only when complete() holds. An incomplete definition is dropped without an error.
bool DynamicLayerControllerCmdExecutor::defineAnimation(CodeReader& reader, Decoder&) {
    namespace arrays = animationarrays;
    AnimationDefinition d;
    lumo::animation::AnimationParams& params = d.request.params;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: d.id = reader.readInt(); break;
            case 1: d.layerId = reader.readInt(); break;
            case 2: params.delay = reader.readInt() * kNsPerMs; break;
            case 3: {
                const std::int32_t ms = reader.readInt();
                // A negative duration is ignored and leaves the duration as it was.
                if (ms >= 0) params.duration = ms * kNsPerMs;
                break;
            }
            // The flag is inverted: operand 0 gives end mode 1, and any other value gives 0. Key 5
            // does the same for absolute.
            case 4: params.endMode = reader.readInt() == 0 ? 1 : 0; break;
            case 5: params.absolute = reader.readInt() == 0 ? 1 : 0; break;
            case 6: {
                const std::int32_t type = reader.readInt();
                // Function types outside 0 to 2 are ignored.
                if (type >= 0 && type <= 2) params.functionType = type;
                break;
            }
            // The channel is kept both in the definition and in the animation parameters.
            case 7: d.channel = reader.readInt(); params.channel = *d.channel; break;
            // Key values accumulate in stream order, and keys 22 and 23 append to the same list.
            // Single values and arrays therefore interleave exactly as the operands come.
            case 8: params.keyValues.push_back(reader.readDouble()); break;
            case 9: params.keyTimes.push_back(reader.readInt() * kNsPerMs); break;
            case 10: d.addX1(reader.readDouble()); break;
            case 11: d.addY1(reader.readDouble()); break;
            case 12: d.addX2(reader.readDouble()); break;
            case 13: d.addY2(reader.readDouble()); break;
            case 14: d.from = reader.readDouble(); break;
            case 15: d.to = reader.readDouble(); break;
            case 16: d.by = reader.readDouble(); break;
            case 17: d.request.holdResources = reader.readBool(); break;
            case 18: d.repeatFirst = reader.readInt(); break;
            case 19: d.repeatLast = reader.readInt(); break;
            case 20: d.repeatCount = reader.readInt(); break;
            case 21: {
                // A variable reference must lead to an object. A null one raises the VM's null
                // reference error before any quad is read.
                const ystvm::ValueRef ref = reader.readVariableRef();
                const ystvm::RefTarget target = ref.target();
                if (!target.object) ystvm::raise(ystvm::kNullObjectReference);
                d.addQuad(arrays::quad(target));
                break;
            }
            case 22: {
                const ystvm::ObjectPtr array = reader.readObject();
                for (double v : arrays::doubles(array.get())) params.keyValues.push_back(v);
                break;
            }
            case 23: {
                const ystvm::ObjectPtr array = reader.readObject();
                // Integer array elements are stored as doubles among the key values.
                for (std::int32_t v : arrays::int32s(array.get())) params.keyValues.push_back(v);
                break;
            }
            case 24: {
                const ystvm::ObjectPtr array = reader.readObject();
                for (std::int32_t v : arrays::int32s(array.get())) params.keyTimes.push_back(v * kNsPerMs);
                break;
            }
            case 25: {
                const ystvm::ObjectPtr array = reader.readObject();
                // Every sub-array must be present, and a null group raises the same error as key
                // 21.
                for (const ystvm::RefTarget& group : arrays::subArrays(array.get())) {
                    if (!group.object) ystvm::raise(ystvm::kNullObjectReference);
                    d.addQuad(arrays::quad(group));
                }
                break;
            }
            // An unknown key is reported back to readOperands as not handled.
            default: return false;
        }
        return true;
    });
    if (d.complete()) controller_.startAnimation(*d.id, d.request);
    return false;
}

// Each operand acts as soon as it is read, so the order of operands in the stream is the order of
// the removals.
bool DynamicLayerControllerCmdExecutor::removeAnimations(CodeReader& reader, Decoder&) {
    RangeStart range;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: controller_.removeAnimation(reader.readInt()); break;
            case 1:
                // A false flag does nothing.
                if (reader.readBool()) controller_.removeAllAnimations();
                break;
            case 2: range.remember(reader.readInt()); break;
            case 3:
                // The ids are collected before anything is removed, so removals do not disturb the
                // list being walked.
                for (std::int32_t id : range.take(controller_, reader.readInt())) controller_.removeAnimation(id);
                break;
            case 4: controller_.stopAnimationsOfLayer(reader.readInt()); break;
            default: return false;
        }
        return true;
    });
    return false;
}

bool DynamicLayerControllerCmdExecutor::startAnimations(CodeReader& reader, Decoder&) {
    // Starting goes to the animation manager's restartTask, which takes the id directly.
    auto& manager = controller_.animationManager();
    RangeStart range;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: manager.restartTask(reader.readInt()); break;
            case 1: range.remember(reader.readInt()); break;
            case 2:
                for (std::int32_t id : range.take(controller_, reader.readInt())) manager.restartTask(id);
                break;
            default: return false;
        }
        return true;
    });
    return false;
}

// Chaining needs both ids; with a repeated key, the last value read wins.
bool DynamicLayerControllerCmdExecutor::chainAnimation(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> followerId;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) id = reader.readInt();
        else if (key == 1) followerId = reader.readInt();
        else return false;
        return true;
    });
    if (id && followerId) chainAnimations(controller_, *id, *followerId);
    return false;
}

// A skip position is checked when it is read, whether or not the wait is
// ever skipped: one outside the code would end the scenario as if it had come
// to its end.
bool DynamicLayerControllerCmdExecutor::waitAnimation(CodeReader& reader, Decoder& decoder) {
    std::optional<std::int32_t> id;
    // Without key 1, a single end of the animation satisfies the wait.
    std::int32_t count = 1;
    std::optional<std::uint32_t> position;
    bool hasPosition = false;
    std::optional<bool> skippable;  // given, it decides whatever the position
    bool relative = false;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 1: count = reader.readInt(); break;
            case 2:
                position = reader.readPointer();
                hasPosition = true;
                break;
            case 3: skippable = reader.readBool(); break;
            // Only the exact value 1 makes the count relative to the ends already counted.
            case 4: relative = reader.readInt() == 1; break;
            default: return false;
        }
        return true;
    });
    // When acceptTarget rejects the position, the handler returns true without starting any wait.
    if (hasPosition && !acceptTarget(position, reader, decoder, kWait)) return true;
    // Without an id, the command completes at once. The skippable flag defaults to whether a skip
    // position was given. -1 stands for no position to jump to.
    return id && startWait(*id, count, skippable.value_or(hasPosition),
                           hasPosition ? static_cast<std::int32_t>(*position) : -1, relative);
}

bool DynamicLayerControllerCmdExecutor::stopAnimation(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    bool jumpToEnd = false;
    bool startFollowers = false;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readInt(); break;
            case 1: jumpToEnd = reader.readBool(); break;
            case 2: startFollowers = reader.readBool(); break;
            default: return false;
        }
        return true;
    });
    if (id) controller_.animationManager().stopTask(*id, jumpToEnd, startFollowers);
    return false;
}

bool DynamicLayerControllerCmdExecutor::finishAnimations(CodeReader& reader, Decoder&) {
    auto& manager = controller_.animationManager();
    bool startFollowers = false;
    RangeStart range;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: startFollowers = reader.readBool(); break;
            case 1: manager.stopTask(reader.readInt(), true, startFollowers); break;
            case 2: range.remember(reader.readInt()); break;
            case 3:
                for (std::int32_t id : range.take(controller_, reader.readInt()))
                    manager.stopTask(id, true, startFollowers);
                break;
            default: return false;
        }
        return true;
    });
    return false;
}

bool DynamicLayerControllerCmdExecutor::unchainAnimations(CodeReader& reader, Decoder&) {
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> followers;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) ids.push_back(reader.readInt());
        else if (key == 1) followers.push_back(reader.readInt());
        else return false;
        return true;
    });
    auto& manager = controller_.animationManager();
    // Ids and followers pair by index, and any extra entries in the longer list are ignored. ids
    // {1,2,3} with followers {7,8} unchain (1,7) and (2,8).
    for (std::size_t i = 0; i < ids.size() && i < followers.size(); ++i) manager.unchainTask(ids[i], followers[i]);
    return false;
}

// --- waiting ----------------------------------------------------------------

bool DynamicLayerControllerCmdExecutor::startWait(std::int32_t id, std::int32_t count, bool skippable,
                                                  std::int32_t skipPosition, bool relative) {
    // A missing task, a count already reached or an active skip all return false, which completes
    // the command with no listener registered.
    const auto task = controller_.animationManager().findTask(id);
    if (!task) return false;
    const std::int32_t current = task->completionCount();
    // The sum is taken in 64 bits so that a large relative count cannot overflow. With 2 ends so
    // far and a relative count of 3, the target is 5.
    const std::int64_t target = relative ? std::int64_t{count} + current : count;
    if (current >= target) return false;
    // In any fast execution mode, a skippable wait never starts. It jumps to the skip position, if
    // there is one, and completes.
    if (skippable && speed_ && speed_->getMode() != ExecSpeed::kOff) {
        if (skipPosition != -1 && reader_) reader_->setPosition(skipPosition);
        return false;
    }
    waiting_ = true;
    waitId_ = id;
    // The 64-bit target is clamped so that it fits the stored count compared against event counts.
    waitCount_ = static_cast<std::int32_t>(std::min<std::int64_t>(target, INT32_MAX));
    skippable_ = skippable;
    skipPosition_ = skipPosition;
    // The state is set before registering, so any event that arrives already sees the complete
    // wait.
    controller_.addAnimationListener(this);
    return true;
}

// Guarded by waiting_, so a second call, for instance an event arriving after an abort, does
// nothing.
void DynamicLayerControllerCmdExecutor::finishWait() {
    if (!waiting_) return;
    controller_.removeAnimationListener(this);
    waiting_ = false;
    if (decoder_) decoder_->finishCommand(true);
}

void DynamicLayerControllerCmdExecutor::onAnimationEvent(const lumo::animation::AnimationEvent& event) {
    // Events for other animations, or events arriving while no wait is pending, are ignored.
    if (!waiting_ || event.id != waitId_) return;
    if (event.kind == DynamicLayerController::kAnimationEndedEvent && event.count >= waitCount_) {
        finishWait();
    } else if (event.kind == DynamicLayerController::kAnimationRemovedEvent &&
               !controller_.animationManager().findTask(waitId_)) {
        // The awaited animation is gone and can never reach its count.
        finishWait();
    }
}

// Unlike finishWait, this jumps to the skip position before completing the command. Non-skippable
// waits ignore a skip.
void DynamicLayerControllerCmdExecutor::skip() {
    if (!waiting_ || !skippable_) return;
    controller_.removeAnimationListener(this);
    waiting_ = false;
    if (skipPosition_ != -1 && reader_) reader_->setPosition(skipPosition_);
    if (decoder_) decoder_->finishCommand(true);
}

// Abort completes the wait in place without moving to the skip position.
void DynamicLayerControllerCmdExecutor::abort() { finishWait(); }

void DynamicLayerControllerCmdExecutor::saveState(lumo::io::OutputStream& out) {
    // Only a pending wait has state to save; asking otherwise throws IOException.
    if (!waiting_) throw lumo::io::IOException();
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(waitId_));
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(waitCount_));
    out.write(skippable_ ? 1 : 0);
    writeCodePointer(out, scenario_, skipPosition_);
}

// Reads the fields in the order saveState wrote them.
void DynamicLayerControllerCmdExecutor::loadState(lumo::io::InputStream& in, std::int32_t, CodeReader* reader,
                                                  Decoder* decoder, bool) {
    const auto id = static_cast<std::int32_t>(lumo::io::readUInt32(in));
    const auto count = static_cast<std::int32_t>(lumo::io::readUInt32(in));
    const bool skippable = lumo::io::readByte(in) != 0;
    const std::int32_t position = readCodePointer(in, scenario_);
    // reader_ and decoder_ are set before startWait, because its skip branch moves reader_ and the
    // later finishWait completes through decoder_.
    reader_ = reader;
    decoder_ = decoder;
    // The saved count is already an absolute target, hence not relative. If the wait cannot
    // restart, because the task is gone, the count is reached or skipping is active, the loaded
    // command is completed at once.
    if (!startWait(id, count, skippable, position, false)) decoder->finishCommand(true);
}

}  // namespace tov
