#pragma once
// Fast forward: whether it runs and why, how long each click wait lasts while
// it runs, which text the scenario shows and whether the player read it
// before, whether the scenario allows fast forward, and the player's settings
// for it. Services that wait for the player ask it whether to cut their waits
// short. Listeners hear of changes through queued messages, never inside the
// call that made them.
//
// Record (no tag, no version): one byte, 1 when the scenario allows fast
// forward; then the current text as a read-mark text reference. Fast forward
// itself never survives a load.

#include <cstdint>

#include "engine/ObserverList.h"
#include "engine/execspeed/ExecSpeedListener.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class CpmCheckList;

class ExecSpeed : public ContextHolder {
public:
    enum Mode : std::int32_t {
        kOff = 0,
        kAutomatic = 1,  // started by itself on read text
        kOn = 2,         // started by the player
        kForced = 3,     // started by the player through unread text
    };
    // The wait override that defers to the player's fast-forward wait.
    static constexpr std::int32_t kSettingWait = -1;
    static constexpr std::int32_t kMaxWaitMs = 10000;

    // The read marks must outlive this object.
    explicit ExecSpeed(CpmCheckList& readMarks) : readMarks_(readMarks) {}
    ExecSpeed(const ExecSpeed&) = delete;
    ExecSpeed& operator=(const ExecSpeed&) = delete;

    std::int32_t getMode() const { return mode_; }
    bool isActive() const { return mode_ != kOff; }
    // Milliseconds each click wait lasts while fast forward runs.
    std::int32_t getEffectiveWait() const { return waitOverride_ != kSettingWait ? waitOverride_ : fastForwardWait_; }
    bool isCurrentTextRead() const { return isRead(currentTextId_); }
    std::int32_t getCurrentTextId() const { return currentTextId_; }
    std::int32_t getWaitOverride() const { return waitOverride_; }
    bool isAllowed() const { return allowed_; }
    bool isAlways() const { return always_; }
    bool isAutomatic() const { return automatic_; }
    std::int32_t getFastForwardWait() const { return fastForwardWait_; }

    // The scenario allows it, and the player lets it run through unread text
    // or the current text was read.
    bool mayRun() const { return allowed_ && (always_ || isCurrentTextRead()); }
    bool shouldStartAutomatically() const { return mayRun() && automatic_; }

    // Marks the text being left as read, then follows the new one: fast
    // forward may stop at unread text or start by itself on read text.
    void setCurrentTextId(std::int32_t id);
    // The player's fast forward. A wait of kSettingWait defers to the
    // player's fast-forward wait; others are clamped to 0..kMaxWaitMs.
    void start(std::int32_t wait);
    // The player's fast forward through unread text; it runs until the
    // scenario forbids it or it is stopped.
    void startForced();
    // The player's fast forward without any click wait.
    void startFastest();
    void stop();
    // Stops fast forward when the reason it runs no longer holds.
    void updateMode();

    void setAllowed(bool on);
    void setAlways(bool on);
    void setAutomatic(bool on);
    void setFastForwardWait(std::int32_t ms) { fastForwardWait_ = ms; }

    // Not owned; a listener added twice is told once.
    void addListener(ExecSpeedListener* listener) { listeners_.add(listener); }
    void removeListener(ExecSpeedListener* listener) { listeners_.remove(listener); }
    void postEvent(void (ExecSpeedListener::*operation)(const ExecSpeedEvent&), const ExecSpeedEvent& event);

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A truncated record throws lumo::io::IOFormatException and changes nothing.
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override { return true; }

private:
    bool isRead(std::int32_t id) const;
    // Whether the reason the current mode runs still holds.
    bool modeHolds() const;
    void setFlag(bool& flag, bool on);
    // A mode event when fast forward starts or stops, none between two
    // running modes.
    void setMode(Mode mode);
    void postModeEvent();
    void postStateEvent();

    CpmCheckList& readMarks_;
    Mode mode_ = kOff;
    std::int32_t waitOverride_ = 0;
    std::int32_t currentTextId_ = -1;
    bool allowed_ = true;
    bool always_ = false;
    bool automatic_ = false;
    std::int32_t fastForwardWait_ = 0;
    ObserverList<ExecSpeedListener> listeners_;
};

}  // namespace tov
