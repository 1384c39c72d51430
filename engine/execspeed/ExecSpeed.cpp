/*
 * Implements fast forward's mode changes. Text changes, the player's start and stop calls and the
 * flag setters all end in setMode, which posts a mode event only when fast forward goes from off
 * to running or back. updateMode drops the mode once modeHolds finds its reason gone. State events
 * follow changes to the flags or to whether the current text was read. reset and load always post
 * both events.
 */
#include "engine/execspeed/ExecSpeed.h"

#include <algorithm>

#include "engine/readmarks/CpmCheckList.h"
#include "platform/core/EventMessage.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

bool ExecSpeed::isRead(std::int32_t id) const { return readMarks_.isRead(id); }

void ExecSpeed::setCurrentTextId(std::int32_t id) {
    // Taken before the old text is marked, so leaving unread text 5 for read text 7 gives false
    // then true and posts a state event.
    const bool wasRead = isRead(currentTextId_);
    // The starting id -1 is ignored by markRead.
    readMarks_.markRead(currentTextId_);
    currentTextId_ = id;
    const bool nowRead = isRead(id);
    // Runs before the automatic start, so a player's kOn stops here at unread text unless always_
    // is set.
    updateMode();
    if (nowRead != wasRead) postStateEvent();
    // Starts only from off; a running mode is kept as it is.
    if (nowRead && mode_ == kOff && shouldStartAutomatically()) {
        waitOverride_ = kSettingWait;
        setMode(kAutomatic);
    }
}

void ExecSpeed::start(std::int32_t wait) {
    if (mode_ == kOn || mode_ == kForced || !mayRun()) return;
    // kSettingWait passes unclamped; 20000 becomes 10000 and -5 becomes 0.
    waitOverride_ = wait == kSettingWait ? wait : std::clamp(wait, 0, kMaxWaitMs);
    setMode(kOn);
}

void ExecSpeed::startForced() {
    if (mode_ == kForced || !allowed_) return;
    waitOverride_ = kSettingWait;
    setMode(kForced);
}

void ExecSpeed::startFastest() {
    // Also upgrades a running kAutomatic to kOn; that posts no mode event because both modes run.
    if ((mode_ != kOff && mode_ != kAutomatic) || !mayRun()) return;
    waitOverride_ = 0;
    setMode(kOn);
}

void ExecSpeed::stop() { setMode(kOff); }

void ExecSpeed::updateMode() {
    if (!modeHolds()) setMode(kOff);
}

bool ExecSpeed::modeHolds() const {
    switch (mode_) {
        case kAutomatic:
            return shouldStartAutomatically() && isCurrentTextRead();
        case kOn:
            return mayRun();
        case kForced:
            return allowed_;
        case kOff:
            break;
    }
    // Off never needs stopping, so updateMode leaves it alone.
    return true;
}

void ExecSpeed::setAllowed(bool on) { setFlag(allowed_, on); }
void ExecSpeed::setAlways(bool on) { setFlag(always_, on); }
void ExecSpeed::setAutomatic(bool on) { setFlag(automatic_, on); }

void ExecSpeed::setFlag(bool& flag, bool on) {
    // An unchanged flag posts nothing.
    if (flag == on) return;
    flag = on;
    updateMode();
    postStateEvent();
}

void ExecSpeed::setMode(Mode mode) {
    // kOff to kOn is true; kAutomatic to kOn is false.
    const bool startsOrStops = (mode_ == kOff) != (mode == kOff);
    mode_ = mode;
    if (startsOrStops) postModeEvent();
}

void ExecSpeed::postEvent(void (ExecSpeedListener::*operation)(const ExecSpeedEvent&), const ExecSpeedEvent& event) {
    for (ExecSpeedListener* listener : listeners_.observers()) lumo::core::postEvent(listener, operation, event);
}

void ExecSpeed::postModeEvent() {
    postEvent(&ExecSpeedListener::onExecSpeedModeChanged, ExecSpeedEvent{this, ExecSpeedEvent::kModeChanged});
}

void ExecSpeed::postStateEvent() {
    postEvent(&ExecSpeedListener::onExecSpeedStateChanged, ExecSpeedEvent{this, ExecSpeedEvent::kStateChanged});
}

bool ExecSpeed::reset() {
    // The player's settings and the wait override are left as they are.
    setMode(kOff);
    currentTextId_ = -1;
    allowed_ = true;
    postStateEvent();
    postModeEvent();
    return true;
}

void ExecSpeed::save(lumo::io::OutputStream& out) {
    out.write(allowed_ ? 1 : 0);
    readMarks_.writeTextRef(out, currentTextId_);
}

bool ExecSpeed::load(lumo::io::InputStream& in) {
    // Both fields are read before any state changes, so a throw from either read leaves this
    // object untouched.
    const bool allowed = lumo::io::readByte(in) != 0;
    const std::int32_t id = readMarks_.readTextRef(in);
    setMode(kOff);
    currentTextId_ = id;
    allowed_ = allowed;
    postStateEvent();
    postModeEvent();
    return true;
}

}  // namespace tov
