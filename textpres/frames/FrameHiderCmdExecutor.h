#pragma once
// The scenario's hold on the message frames: 0x50 chooses which layers count
// as frames, switches the player's "HideFrames" on and off and may hide or
// show the frames; 0x51 shows them, 0x52 hides them. The executor keeps one
// hide request of its own on the frame hider, so the scenario's hiding adds
// to the player's: the frames come back only when both have let go. A
// command that hides or shows stays open until the frame hider reports the
// change (the system's hider reports inside the call, so nothing waits
// across a pass of the main loop).
//
// Layers added as frames are remembered by id and leave the frames when they
// are removed, before their components go. A component that became a frame
// some other way (the built-in text area's) is never taken out here.
//
// Saved record (no tag, no version): a byte, 1 while the frames are shown
// by this executor; a byte, 1 while "HideFrames" is enabled by it; a u32
// count and that many i32 layer ids. Loading restores the frames and the
// switch at once and adds back the layers that exist.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/usercmd/UserCmdDisabler.h"
#include "layers/manager/ManagedLayer.h"
#include "scenario/exec/CodeCmdExecutorImpl.h"
#include "scenario/exec/ContextHolder.h"
#include "textpres/frames/FrameHiderNotify.h"

namespace tov {

class ExecSpeed;
class FrameHider;
class LayerManager;
class NativeFunctionManager;
class UserCmd;

class FrameHiderCmdExecutor final : public CodeCmdExecutorImpl<FrameHiderCmdExecutor>,
                                    public FrameHiderNotify,
                                    public ContextHolder,
                                    public ManagedLayerDeleteListener {
public:
    static constexpr std::int32_t kConfigure = 0x50;
    static constexpr std::int32_t kShow = 0x51;
    static constexpr std::int32_t kHide = 0x52;

    // The frame hider and the layer manager must outlive the executor, which
    // listens to the manager's deletions from here on; execSpeed (null: the
    // engine never fast-forwards) likewise. With natives, the three natives
    // are registered there.
    FrameHiderCmdExecutor(FrameHider& frameHider, std::shared_ptr<UserCmd> hideFramesCmd,
                          const ExecSpeed* execSpeed, LayerManager& layers, NativeFunctionManager* natives);
    ~FrameHiderCmdExecutor() override;
    FrameHiderCmdExecutor(const FrameHiderCmdExecutor&) = delete;
    FrameHiderCmdExecutor& operator=(const FrameHiderCmdExecutor&) = delete;

    // Add a frame layer, remove a frame layer, show or hide the frames; each
    // takes one int32 argument and answers nothing.
    void initNativeFunction(NativeFunctionManager& natives);

    // Shows or hides the frames through this executor's own request. True
    // when that changed the frames (the notify follows or has followed);
    // false when this executor's state already was show, or other requests
    // keep the frames as they are.
    bool setFramesVisible(bool show, bool immediate);
    // The layer's component joins the frames; the id is remembered when it
    // was not a frame already. A missing layer or one without a component
    // changes nothing.
    void addFrameLayer(std::int32_t id);
    // Takes a layer this executor added out of the frames; with a null layer
    // the id is looked up.
    void removeFrameLayer(std::int32_t id, ManagedLayer* layer);
    // While false "HideFrames" stays disabled.
    void setUserCmdEnabled(bool enabled);

    bool isShown() const { return shown_; }
    bool isUserCmdEnabled() const { return userCmdEnabled_; }
    bool isPending() const { return pending_; }
    const std::vector<std::int32_t>& frameLayerIds() const { return frameLayerIds_; }

    // ---- Running commands ----
    void skip() override;
    void abort() override;
    // Nothing is kept: a loaded game has its frames from the record.
    void saveState(lumo::io::OutputStream& out) override;
    // Completes the command at once.
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    // ---- FrameHiderNotify ----
    void onFramesHidden(FrameHider*) override { onFramesChanged(); }
    void onFramesShown(FrameHider*) override { onFramesChanged(); }

    // ---- ManagedLayerDeleteListener ----
    void onLayerDeleted(int id, ManagedLayer* layer) override;

    // ---- ContextHolder ----
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A short record, or one whose count claims more ids than its bytes
    // hold, throws lumo::io::IOFormatException before anything changes.
    bool load(lumo::io::InputStream& in) override;

private:
    bool configure(CodeReader& reader, Decoder& decoder);
    bool showFrames(CodeReader& reader, Decoder& decoder);
    bool hideFrames(CodeReader& reader, Decoder& decoder);
    // setFramesVisible for a command: it stays open (true) while the change
    // has not been reported.
    bool changeFramesForCommand(bool show, Decoder& decoder);
    // Completes the open command once the hider reported the change.
    void onFramesChanged();
    // Fast forward and skipping change the frames without a transition.
    bool isImmediate() const;

    static const Command kCommands[3];

    FrameHider& frameHider_;
    std::shared_ptr<UserCmd> hideFramesCmd_;
    const ExecSpeed* execSpeed_;
    LayerManager& layers_;
    // The decoder whose command waits for the frame hider; null when none.
    Decoder* openDecoder_ = nullptr;
    bool shown_ = true;
    bool userCmdEnabled_ = true;
    bool pending_ = false;
    UserCmdDisabler disabler_;
    std::vector<std::int32_t> frameLayerIds_;
};

}  // namespace tov
