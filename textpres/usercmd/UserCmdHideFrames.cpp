#include "textpres/usercmd/UserCmdHideFrames.h"

#include "engine/pause/PauseState.h"
#include "screen/compo/InputableComponent.h"
#include "textpres/frames/ClickWaitMessage.h"
#include "textpres/frames/ClickWaitWindow.h"
#include "textpres/frames/FrameHider.h"

namespace tov {

UserCmdHideFrames::UserCmdHideFrames(FrameHider& frameHider, lumo::imagecompo::InputableComponent* parent,
                                     PauseState& pause, bool showHint)
    : UserCmd(u"HideFrames"), frameHider_(frameHider), parent_(parent), pause_(pause), showHint_(showHint) {}

UserCmdHideFrames::~UserCmdHideFrames() {
    if (!window_) return;
    // Still waiting at shutdown: the window must not outlive its listener on
    // the screen, and the pause ends with the command. The frames are left as
    // they are; the frame hider's components may be gone already.
    if (window_->isWaiting()) {
        window_->setWaiting(false);
        if (window_->getMessage()) window_->getMessage()->stop();
        if (lumo::imagecompo::Component* parent = window_->getParent()) {
            if (lumo::imagecompo::InputableComponent* inputable = window_->getInputableParent())
                inputable->moveFocusFrom(window_);
            parent->removeChild(window_);
        }
    }
    if (state_ != kIdle) pause_.resume();
    window_->release();
}

void UserCmdHideFrames::execute() {
    if (!parent_) {
        finish(0);
        return;
    }
    if (!window_) window_ = new ClickWaitWindow(this, showHint_);
    const lumo::Rect& bounds = parent_->getBounds();
    window_->setGeometry(bounds.x, bounds.y, bounds.width, bounds.height);
    parent_->addChild(window_);
    window_->setVisible(true);
    window_->requestFocus();
    window_->setWaiting(true);
    state_ = kHiding;
    // Hidden by someone else already: only counted, so nothing reports back.
    if (!frameHider_.hide(this, false)) onFramesHidden(&frameHider_);
    pause_.pause();
}

void UserCmdHideFrames::onFramesHidden(FrameHider*) {
    if (state_ != kHiding) return;
    state_ = kHidden;
    if (window_ && window_->getMessage()) window_->getMessage()->start(window_);
}

void UserCmdHideFrames::onClickWaitFinished(ClickWaitWindow* window) {
    if (window && window == window_) endHiding();
}

void UserCmdHideFrames::endHiding() {
    if (state_ != kHiding && state_ != kHidden) return;
    state_ = kShowing;
    if (frameHider_.release(this, false)) return;
    // Others keep the frames hidden: no show will be reported.
    if (state_ == kShowing) endRun();
}

void UserCmdHideFrames::onFramesShown(FrameHider*) {
    if (state_ == kShowing) endRun();
}

void UserCmdHideFrames::endRun() {
    state_ = kIdle;
    pause_.resume();
    finish(1);
}

}  // namespace tov
