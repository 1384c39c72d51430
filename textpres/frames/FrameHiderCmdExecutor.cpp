/*
 * Runs the frame commands (configure, show, hide) and three natives that turn them into requests
 * on a FrameHider. shown_ stands for this executor's single request, so it never holds more than
 * one. A command that changes the frames keeps its decoder in openDecoder_ with pending_ set, and
 * onFramesChanged completes it when the hider reports. Layers made frames are listed by id and
 * taken out again when they are deleted. save and load keep shown_, the user-command flag and
 * those ids.
 */
#include "textpres/frames/FrameHiderCmdExecutor.h"

#include <algorithm>
#include <optional>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/usercmd/UserCmd.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/LittleEndian.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeArgs.h"
#include "textpres/frames/FrameHider.h"

namespace tov {

const FrameHiderCmdExecutor::Command FrameHiderCmdExecutor::kCommands[3] = {
    {kConfigure, false, &FrameHiderCmdExecutor::configure},
    {kShow, true, &FrameHiderCmdExecutor::showFrames},
    {kHide, true, &FrameHiderCmdExecutor::hideFrames},
};

FrameHiderCmdExecutor::FrameHiderCmdExecutor(FrameHider& frameHider, std::shared_ptr<UserCmd> hideFramesCmd,
                                             const ExecSpeed* execSpeed, LayerManager& layers,
                                             NativeFunctionManager* natives)
    : CodeCmdExecutorImpl(kCommands),
      frameHider_(frameHider),
      hideFramesCmd_(std::move(hideFramesCmd)),
      execSpeed_(execSpeed),
      layers_(layers) {
    // A deleted layer reaches onLayerDeleted, which takes it out of the hider before its component
    // goes.
    layers_.addDeleteListener(this);
    if (natives) initNativeFunction(*natives);
}

FrameHiderCmdExecutor::~FrameHiderCmdExecutor() {
    // The disabler may refer to the command, so it lets go before the executor drops its
    // reference.
    disabler_.release();
    hideFramesCmd_.reset();
}

void FrameHiderCmdExecutor::initNativeFunction(NativeFunctionManager& natives) {
    using Context = ystvm::ExecutionContext;
    // Each native takes one integer: a layer id to add or remove, or a visibility flag (nonzero
    // shows) applied at once.
    registerNative(natives, "{EADF8958-0EE2-4B84-A1F3-DC605DD3D7F2}",
                   [this](Context& c) { addFrameLayer(NativeArgs(c, 1, false).intAt(0)); });
    registerNative(natives, "{68A9908A-2055-4430-83C8-2A7895C03DAC}",
                   [this](Context& c) { removeFrameLayer(NativeArgs(c, 1, false).intAt(0), nullptr); });
    registerNative(natives, "{F8472C54-7507-407F-9E44-64992DC6AD6E}",
                   [this](Context& c) { setFramesVisible(NativeArgs(c, 1, false).intAt(0) != 0, true); });
}

// Changes happen without a transition while fast forward runs.
bool FrameHiderCmdExecutor::isImmediate() const { return execSpeed_ && execSpeed_->getMode() != ExecSpeed::kOff; }

bool FrameHiderCmdExecutor::setFramesVisible(bool show, bool immediate) {
    // Asking for the current state again does nothing, so hide is never called twice without a
    // release in between.
    if (show == shown_) return false;
    shown_ = show;
    // pending_ is set before the call because the hider may report inside it. When the call
    // changes nothing, pending_ is cleared because no report comes: if another party already hid
    // the frames (count 1), this hide makes 2 and returns false, and a later show brings it back
    // to 1, again false.
    pending_ = true;
    const bool changed = show ? frameHider_.release(this, immediate) : frameHider_.hide(this, immediate);
    if (!changed) pending_ = false;
    return changed;
}

bool FrameHiderCmdExecutor::changeFramesForCommand(bool show, Decoder& decoder) {
    // Open before the call: the hider may report the change inside it.
    openDecoder_ = &decoder;
    // True keeps the command open until onFramesChanged; false completes it at once.
    if (setFramesVisible(show, isImmediate())) return true;
    openDecoder_ = nullptr;
    return false;
}

void FrameHiderCmdExecutor::onFramesChanged() {
    // Reports that no change of this executor is waiting for are ignored.
    if (!pending_) return;
    pending_ = false;
    if (Decoder* decoder = openDecoder_) {
        // Cleared before finishCommand, so a report arriving during that call completes nothing
        // twice.
        openDecoder_ = nullptr;
        decoder->finishCommand(true);
    }
}

void FrameHiderCmdExecutor::addFrameLayer(std::int32_t id) {
    const std::shared_ptr<ManagedLayer> layer = layers_.findLayer(id);
    if (!layer || !layer->component()) return;
    // The id is listed only when the hider accepted the component, and only once.
    if (!frameHider_.addFrame(layer->component())) return;
    if (std::find(frameLayerIds_.begin(), frameLayerIds_.end(), id) == frameLayerIds_.end())
        frameLayerIds_.push_back(id);
}

void FrameHiderCmdExecutor::removeFrameLayer(std::int32_t id, ManagedLayer* layer) {
    std::shared_ptr<ManagedLayer> found;
    // Without a layer the id is looked up; only a listed id is taken out of the hider.
    if (!layer) {
        found = layers_.findLayer(id);
        layer = found.get();
    }
    if (!layer || !layer->component()) return;
    const auto at = std::find(frameLayerIds_.begin(), frameLayerIds_.end(), id);
    if (at == frameLayerIds_.end()) return;
    frameLayerIds_.erase(at);
    frameHider_.removeFrame(layer->component());
}

void FrameHiderCmdExecutor::setUserCmdEnabled(bool enabled) {
    userCmdEnabled_ = enabled;
    if (enabled) {
        disabler_.release();
    } else {
        // false hands the command to disabler_; true releases it.
        disabler_.set(hideFramesCmd_.get());
    }
}

void FrameHiderCmdExecutor::onLayerDeleted(int id, ManagedLayer* layer) {
    if (layer) removeFrameLayer(id, layer);
}

// ---- Commands ----

bool FrameHiderCmdExecutor::configure(CodeReader& reader, Decoder& decoder) {
    // Key 0 is visibility, 1 the user-command flag, 2 a layer to add and 3 a layer to remove;
    // layers change as their operands are read.
    std::optional<bool> visible;
    std::optional<bool> userCmdEnabled;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
        case 0:
            visible = reader.readBool();
            return true;
        case 1:
            userCmdEnabled = reader.readBool();
            return true;
        case 2:
            addFrameLayer(reader.readInt());
            return true;
        case 3:
            removeFrameLayer(reader.readInt(), nullptr);
            return true;
        default:
            return false;
        }
    });
    if (userCmdEnabled) setUserCmdEnabled(*userCmdEnabled);
    // Visibility is applied after every operand, and the command stays open only when it changed
    // the frames.
    return visible && changeFramesForCommand(*visible, decoder);
}

bool FrameHiderCmdExecutor::showFrames(CodeReader&, Decoder& decoder) { return changeFramesForCommand(true, decoder); }

bool FrameHiderCmdExecutor::hideFrames(CodeReader&, Decoder& decoder) {
    return changeFramesForCommand(false, decoder);
}

void FrameHiderCmdExecutor::skip() {
    // Finishing the hider's transition makes it report, which completes the open command through
    // onFramesChanged.
    if (pending_) frameHider_.completeNow();
}

void FrameHiderCmdExecutor::abort() {
    if (pending_) frameHider_.completeNow();
    // An abort completes the command even if the hider has not reported yet.
    if (Decoder* decoder = openDecoder_) {
        openDecoder_ = nullptr;
        pending_ = false;
        decoder->finishCommand(true);
    }
}

void FrameHiderCmdExecutor::saveState(lumo::io::OutputStream&) {}

void FrameHiderCmdExecutor::loadState(lumo::io::InputStream&, std::int32_t, CodeReader*, Decoder* decoder, bool) {
    // The loaded game has its frames from this executor's record.
    openDecoder_ = nullptr;
    pending_ = false;
    // Nothing of the running command is saved, so loading completes it at once.
    decoder->finishCommand(true);
}

// ---- Saved record ----

bool FrameHiderCmdExecutor::reset() {
    // A command still open belonged to the game being left.
    openDecoder_ = nullptr;
    // A request still held is released without a transition, so the frames show for the next game.
    if (!shown_) {
        shown_ = true;
        pending_ = true;
        if (!frameHider_.release(this, true)) pending_ = false;
    }
    setUserCmdEnabled(true);
    // Layers still registered must not stay frames once they are forgotten
    // here: their deletion would no longer take them out.
    const std::vector<std::int32_t> ids = frameLayerIds_;
    // A copy is walked because removeFrameLayer erases from the list.
    for (const std::int32_t id : ids) removeFrameLayer(id, nullptr);
    frameLayerIds_.clear();
    return true;
}

void FrameHiderCmdExecutor::save(lumo::io::OutputStream& out) {
    // Layout: a byte for shown, a byte for the user-command flag, a 32-bit count, then a 32-bit
    // value for each id.
    out.write(shown_ ? 1 : 0);
    out.write(userCmdEnabled_ ? 1 : 0);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(frameLayerIds_.size()));
    for (const std::int32_t id : frameLayerIds_) lumo::io::writeInt32(out, id);
}

bool FrameHiderCmdExecutor::load(lumo::io::InputStream& in) {
    // The whole record is read before anything changes; the ids' bytes are
    // taken as they arrive, so a count beyond them allocates nothing for it.
    const bool shown = lumo::io::readByte(in) != 0;
    const bool userCmdEnabled = lumo::io::readByte(in) != 0;
    const std::uint32_t count = lumo::io::readUInt32(in);
    // The product is taken in size_t, so a large count cannot wrap in 32 bits.
    const std::vector<std::uint8_t> idBytes = lumo::io::readBytes(in, std::size_t{count} * 4);
    // The loaded visibility is applied immediately, with no transition.
    setFramesVisible(shown, true);
    setUserCmdEnabled(userCmdEnabled);
    for (std::size_t at = 0; at < idBytes.size(); at += 4) addFrameLayer(lumo::io::readI32Le(&idBytes[at]));
    return true;
}

}  // namespace tov
