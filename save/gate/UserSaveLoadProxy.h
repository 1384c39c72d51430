#pragma once
// The gate every save and load the player asks for goes through. The scenario
// switches saving and loading on and off (which also disables the commands
// that save and load), and chooses whether a save writes the last history
// point or the live state. Both switches and that choice go with every saved
// game; a new game starts with both off and the last point chosen.

#include <memory>
#include <string>

#include "engine/context/ContextManager.h"
#include "events/usercmd/UserCmdEnabled.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class UserCmd;

// The argument with which the scenario opens the save or load screen past
// the player's switch (the save screen under 0x40's key 6, the load screen
// always, as the scenario's own loads): that screen saves or loads so.
struct EvenIfSwitchedOff {};

class UserSaveLoadProxy final : public ContextHolder {
public:
    // Registers the two sets with the manager as game holders, saving first;
    // the proxy itself is registered after them by its creator.
    explicit UserSaveLoadProxy(std::shared_ptr<ContextManager> manager);

    // False without writing while saving is off, unless evenIfOff; the
    // comment goes into the "comment" summarizer for this save.
    bool saveGame(const std::u16string& path, const std::u16string& comment, bool evenIfOff = false);
    // Refused while loading is off, unless evenIfOff. A file refused before
    // anything changed leaves the game as it is; a restore that failed part
    // way starts the game over, and is told as kBroken.
    ContextManager::GameLoad loadGame(const std::u16string& path, bool evenIfOff = false);

    void addSaveCmd(const std::shared_ptr<UserCmd>& command) { saveCommands_->addUserCmd(command); }
    void addLoadCmd(const std::shared_ptr<UserCmd>& command) { loadCommands_->addUserCmd(command); }
    UserCmdEnabled& saveCommands() const { return *saveCommands_; }
    UserCmdEnabled& loadCommands() const { return *loadCommands_; }
    void setSaveCurrentState(bool current) { saveCurrentState_ = current; }
    bool isSaveCurrentState() const { return saveCurrentState_; }
    const std::shared_ptr<ContextManager>& manager() const { return manager_; }

    bool reset() override;
    // One byte: whether saves write the live state.
    void save(lumo::io::OutputStream& out) override;
    bool load(lumo::io::InputStream& in) override;

private:
    std::shared_ptr<ContextManager> manager_;
    std::shared_ptr<UserCmdEnabled> saveCommands_ = std::make_shared<UserCmdEnabled>(false, false);
    std::shared_ptr<UserCmdEnabled> loadCommands_ = std::make_shared<UserCmdEnabled>(false, false);
    bool saveCurrentState_ = false;
};

// Puts the comment into the manager's "comment" summarizer, when it has one.
void setSaveComment(ContextManager& manager, const std::u16string& comment);

}  // namespace tov
