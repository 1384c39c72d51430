/*
 * Holds commands weakly, so destroyed ones are skipped. Each switch calls disable or enable once
 * on every live command, and commands added while the set is off are disabled as they join.
 */
#include "events/usercmd/UserCmdEnabled.h"

#include "engine/usercmd/UserCmd.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

void UserCmdEnabled::addUserCmd(const std::shared_ptr<UserCmd>& command) {
    if (!command) return;
    commands_.push_back(command);
    if (!enabled_) command->disable();
}

void UserCmdEnabled::setEnabled(bool enabled) {
    // Repeating the current state does nothing, so two switches off raise each count only once.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    for (const std::weak_ptr<UserCmd>& weak : commands_) {
        const std::shared_ptr<UserCmd> command = weak.lock();
        if (!command) continue;
        if (enabled) {
            command->enable();
        } else {
            command->disable();
        }
    }
}

bool UserCmdEnabled::reset() {
    setEnabled(resetState_);
    return true;
}

void UserCmdEnabled::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kTag);
    const std::uint8_t on = enabled_ ? 1 : 0;
    out.write(&on, 1);
}

bool UserCmdEnabled::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kTag)) return false;
    setEnabled(lumo::io::readByte(in) != 0);
    return true;
}

}  // namespace tov
