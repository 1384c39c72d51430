/*
 * ScriptedCmd logs each argument and execute call under its name. With finishAtOnce it finishes
 * with result 7 inside execute. StateRecorder serves as both observer and sender. It logs each
 * state change as "<name> enabled|disabled running|idle" and each finish as "<name> finished
 * <result>". Tests compare the whole log vector, so these exact texts and their order are what is
 * checked.
 */
#pragma once
// A user command whose run finishes inside execute or stays running, and an
// observer and a sender that write what they hear into one shared log.

#include <any>
#include <string>
#include <vector>

#include "engine/usercmd/UserCmd.h"
#include "platform/text/Utf8.h"

namespace usercmdtest {

using Log = std::vector<std::string>;

// Converts the command's UTF-16 name to UTF-8 for the log.
inline std::string nameOf(const tov::UserCmd* command) { return lumo::text::utf16ToUtf8(command->getName()); }

class ScriptedCmd final : public tov::UserCmd {
public:
    ScriptedCmd(Log& log, std::u16string name, bool finishAtOnce = false, std::int32_t priority = 0,
                bool exclusive = false)
        : UserCmd(std::move(name), priority, exclusive), log_(log), finishAtOnce_(finishAtOnce) {}

    void setArgument(const std::any& argument) override {
        // An argument that does not hold a u16string, such as the empty std::any from {}, is
        // logged as "none".
        const auto* text = std::any_cast<std::u16string>(&argument);
        log_.push_back(nameOf(this) + " argument " + (text ? lumo::text::utf16ToUtf8(*text) : "none"));
    }
    void execute() override {
        log_.push_back(nameOf(this) + " execute");
        // Finishing here means start returns with the command already idle.
        if (finishAtOnce_) finish(7);
    }

private:
    // The log is held by reference, so it must outlive the command. The fixtures declare log
    // before the commands and the recorder.
    Log& log_;
    bool finishAtOnce_;
};

class StateRecorder final : public tov::UserCmdStateObserver, public tov::UserCmdSender {
public:
    explicit StateRecorder(Log& log) : log_(log) {}
    void onUserCmdStateChanged(tov::UserCmd* command) override {
        log_.push_back(nameOf(command) + (command->isEnabled() ? " enabled" : " disabled") +
                       (command->isRunning() ? " running" : " idle"));
    }
    void onUserCmdFinished(tov::UserCmd* command, std::int32_t result) override {
        log_.push_back(nameOf(command) + " finished " + std::to_string(result));
    }

private:
    Log& log_;
};

}  // namespace usercmdtest
