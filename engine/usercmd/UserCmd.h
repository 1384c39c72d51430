#pragma once
// A named player action (fast forward, quick save, the main menu ...), started
// by keys, menu buttons, layers, the scenario or a second copy of the game. A
// command may finish at once or stay running until a window or a wait ends.
// Any number of holders may disable it at a time; it is enabled again when
// every one has let go. Observers follow its enabled and running state, and
// the one that started it may ask to be told when the run ends; both are
// called synchronously.

#include <any>
#include <cstdint>
#include <string>

#include "engine/ObserverList.h"

namespace tov {

class UserCmd;

class UserCmdStateObserver {
public:
    virtual ~UserCmdStateObserver() = default;
    virtual void onUserCmdStateChanged(UserCmd* command) = 0;
};

class UserCmdSender {
public:
    virtual ~UserCmdSender() = default;
    virtual void onUserCmdFinished(UserCmd* command, std::int32_t result) = 0;
};

class UserCmd {
public:
    explicit UserCmd(std::u16string name, std::int32_t priority = 0, bool exclusive = false)
        : name_(std::move(name)), priority_(priority), exclusive_(exclusive) {}
    virtual ~UserCmd() = default;
    UserCmd(const UserCmd&) = delete;
    UserCmd& operator=(const UserCmd&) = delete;

    virtual const std::u16string& getName() const { return name_; }
    // When several commands answer one input, higher priorities start first.
    virtual std::int32_t getPriority() const { return priority_; }
    // Once an exclusive command has started for an input, none of lower
    // priority starts for it.
    virtual bool isExclusive() const { return exclusive_; }
    // Called before each execute with the starter's argument (often empty).
    virtual void setArgument(const std::any& argument);
    // Does the action and calls finish when done, at once or later.
    virtual void execute() = 0;

    // The one way every starter runs a command: refused (false) while it is
    // disabled or running; otherwise it runs with the sender recorded, and
    // observers hear that it runs when execute returns without finishing.
    bool start(const std::any& argument, UserCmdSender* sender = nullptr);
    // The same for a starter that may override the holders that disabled the
    // command (the scenario opening the save screen while the player may not
    // save): refused only while it runs.
    bool startEvenIfDisabled(const std::any& argument, UserCmdSender* sender = nullptr);

    void disable();
    void enable();
    bool isEnabled() const { return disableCount_ <= 0; }
    bool isRunning() const { return running_; }
    std::int32_t disableCount() const { return disableCount_; }
    // The starter of the last run, kept until the next start; null when none.
    UserCmdSender* getSender() const { return sender_; }
    // A starter that goes away before the run ends lets go of it here, so the
    // end is not reported to it; another sender is kept.
    void dropSender(const UserCmdSender* sender) {
        if (sender_ == sender) sender_ = nullptr;
    }

    // Ends the run: the sender, then the observers are told. Nothing when the
    // command is not running.
    void finish(std::int32_t result);

    void notifyStateObservers();
    void addStateObserver(UserCmdStateObserver* observer) { observers_.add(observer); }
    void removeStateObserver(UserCmdStateObserver* observer) { observers_.remove(observer); }

private:
    const std::u16string name_;
    const std::int32_t priority_;
    const bool exclusive_;
    std::int32_t disableCount_ = 0;
    bool running_ = false;
    UserCmdSender* sender_ = nullptr;
    ObserverList<UserCmdStateObserver> observers_;
};

}  // namespace tov
