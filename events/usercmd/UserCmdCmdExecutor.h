#pragma once
// The scenario's hold on the player's commands: it starts one by name as if
// the player had chosen it (0xb0), and switches single commands off and on by
// name (0xb1), and the two natives do the same from expressions. The names it
// has switched off go with every saved game and history point, so a loaded
// game has the same commands off as when it was saved. A name switched off
// before its command exists is remembered but affects no command created
// later.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "scenario/exec/ContextHolder.h"
#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class NativeFunctionManager;
class SecReader;
class UserCmd;
class UserCmdManager;

class UserCmdCmdExecutor final : public NoBlockCodeCmdExecutorImpl<UserCmdCmdExecutor>, public ContextHolder {
public:
    static constexpr std::int32_t kExecute = 0xb0;
    static constexpr std::int32_t kSetEnabled = 0xb1;

    // The names the scenario holds off, each keeping its command's disable
    // count raised by one while held.
    class DisabledUserCmdContainer {
    public:
        // Saved containers hold at most this many names, each at most this long.
        static constexpr std::uint32_t kMaxNames = 10000;
        static constexpr std::uint32_t kMaxNameLength = 256;

        explicit DisabledUserCmdContainer(std::shared_ptr<UserCmdManager> manager) : manager_(std::move(manager)) {}

        // Whether anything changed: false for an empty name, for switching
        // off a name held already, and for switching on one not held.
        bool setEnabled(const std::u16string& name, bool enabled);
        // Lets go of every name; true.
        bool clear();
        void save(lumo::io::OutputStream& out) const;
        // Expects the container empty (a reset comes first). False for too
        // many names, an empty one or a repeated one; short or overlong
        // names throw lumo::io::IOFormatException.
        bool load(lumo::io::InputStream& in);

        const std::shared_ptr<UserCmdManager>& manager() const { return manager_; }
        bool isHeld(const std::u16string& name) const { return names_.count(name) != 0; }
        std::size_t size() const { return names_.size(); }

    private:
        std::shared_ptr<UserCmdManager> manager_;
        // Ordered by code unit; the command is empty when none of that name
        // was registered when the name was added. Weak: a command goes with
        // the service that made it, before what it was built over, however
        // long the scenario's natives keep this container.
        std::map<std::u16string, std::weak_ptr<UserCmd>> names_;
    };

    // The reader and manager must outlive the executor; the natives are
    // registered with `natives` here.
    UserCmdCmdExecutor(NativeFunctionManager& natives, const SecReader& reader, std::shared_ptr<UserCmdManager> manager);

    bool reset() override { return container_->clear(); }
    void save(lumo::io::OutputStream& out) override { container_->save(out); }
    bool load(lumo::io::InputStream& in) override { return container_->load(in); }

    DisabledUserCmdContainer& container() const { return *container_; }

private:
    void initNativeFunction(NativeFunctionManager& natives, const SecReader& reader);
    bool executeUserCmd(CodeReader& reader, Decoder& decoder);
    bool setUserCmdEnabled(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    std::shared_ptr<UserCmdManager> manager_;
    std::shared_ptr<DisabledUserCmdContainer> container_;
};

}  // namespace tov
