#pragma once
// "HideFrames": the player hides the message frames to see the picture behind
// them. A click-wait window covers the screen until a click or a finishing
// key, with the fading hint when the scenario wants it; meanwhile the game is
// paused and the command holds a hide request on the frame hider. When the
// scenario hides the frames as well they stay hidden after the click; the
// game resumes and the command finishes with 1 either way.
//
// States: 0 idle, 1 hiding asked for, 2 frames hidden, 3 showing again.

#include <cstdint>

#include "engine/usercmd/UserCmd.h"
#include "textpres/frames/ClickWaitWindowListener.h"
#include "textpres/frames/FrameHiderNotify.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

class ClickWaitWindow;
class FrameHider;
class PauseState;

class UserCmdHideFrames final : public UserCmd, public FrameHiderNotify, public ClickWaitWindowListener {
public:
    enum State : std::int32_t { kIdle = 0, kHiding = 1, kHidden = 2, kShowing = 3 };

    // Everything given must outlive the command; parent is where the
    // click-wait window goes (without one the command finishes with 0 at
    // once). showHint: whether the window shows its hint.
    UserCmdHideFrames(FrameHider& frameHider, lumo::imagecompo::InputableComponent* parent, PauseState& pause,
                      bool showHint);
    ~UserCmdHideFrames() override;

    void execute() override;

    void onFramesHidden(FrameHider* hider) override;
    void onFramesShown(FrameHider* hider) override;
    void onClickWaitFinished(ClickWaitWindow* window) override;

    std::int32_t getState() const { return state_; }
    bool showsHint() const { return showHint_; }
    // Made on the first run and kept for the next; null before.
    ClickWaitWindow* getWindow() const { return window_; }

private:
    // The click ended the wait: the hide request goes, and the command ends
    // once the frames are shown or at once when others keep them hidden.
    void endHiding();
    void endRun();

    FrameHider& frameHider_;
    lumo::imagecompo::InputableComponent* parent_;
    PauseState& pause_;
    const bool showHint_;
    ClickWaitWindow* window_ = nullptr;
    std::int32_t state_ = kIdle;
};

}  // namespace tov
