#pragma once
// A set of user commands switched off and on together. While off, each
// command in it has its disable count raised by one (twice for a command
// added twice); the switch goes with every saved game as a record of its own.
// Destroying a set that is off leaves the counts raised.

#include <cstdint>
#include <memory>
#include <vector>

#include "scenario/exec/ContextHolder.h"

namespace tov {

class UserCmd;

class UserCmdEnabled final : public ContextHolder {
public:
    // The record: the tag "UCE " and one byte, the switch.
    static constexpr const char* kTag = "UCE ";

    // resetState is what a new game switches the set to.
    UserCmdEnabled(bool resetState, bool enabled) : resetState_(resetState), enabled_(enabled) {}

    // Disables the command at once while the set is off.
    void addUserCmd(const std::shared_ptr<UserCmd>& command);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // False, after the four tag bytes only, for a foreign tag.
    bool load(lumo::io::InputStream& in) override;

private:
    bool resetState_;
    bool enabled_;
    std::vector<std::weak_ptr<UserCmd>> commands_;
};

}  // namespace tov
