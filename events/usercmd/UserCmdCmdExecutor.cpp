/*
 * Both commands and both natives work through one DisabledUserCmdContainer held by shared_ptr, so
 * the natives keep it after the executor goes. Switching a name off disables its command once and
 * records the name with a weak pointer. Switching it on forgets the name and enables the command
 * if it still exists. reset() enables every held command, save() writes the names and load()
 * switches each read name off again.
 */
#include "events/usercmd/UserCmdCmdExecutor.h"

#include <optional>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeArgs.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/VmString.h"

namespace tov {

const UserCmdCmdExecutor::Command UserCmdCmdExecutor::kCommands[2] = {
    {kExecute, false, &UserCmdCmdExecutor::executeUserCmd},
    {kSetEnabled, false, &UserCmdCmdExecutor::setUserCmdEnabled},
};

// manager_ is declared before container_, so it is already set when the container is built from
// it.
UserCmdCmdExecutor::UserCmdCmdExecutor(NativeFunctionManager& natives, const SecReader& reader,
                                       std::shared_ptr<UserCmdManager> manager)
    : NoBlockCodeCmdExecutorImpl(kCommands),
      manager_(std::move(manager)),
      container_(std::make_shared<DisabledUserCmdContainer>(manager_)) {
    initNativeFunction(natives, reader);
}

bool UserCmdCmdExecutor::executeUserCmd(CodeReader& reader, Decoder&) {
    std::u16string name;
    // Only key 0, the name, is taken; an empty or missing name, or no manager, starts nothing.
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        name = reader.readWString();
        return true;
    });
    // Whether the command started is not the scenario's business.
    if (!name.empty() && manager_) manager_->executeUserCmd(name, std::any());
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

bool UserCmdCmdExecutor::setUserCmdEnabled(CodeReader& reader, Decoder&) {
    std::u16string name;
    std::optional<bool> enabled;
    // Both the name (key 0) and the state (key 1) must be given, or nothing changes.
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) name = reader.readWString();
        else if (key == 1) enabled = reader.readBool();
        else return false;
        return true;
    });
    if (!name.empty() && enabled) container_->setEnabled(name, *enabled);
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

void UserCmdCmdExecutor::initNativeFunction(NativeFunctionManager& natives, const SecReader& reader) {
    // The natives keep the container alive with them; the reader outlives both.
    struct Fun {
        std::shared_ptr<DisabledUserCmdContainer> container;
        const SecReader* reader;
    };
    // Each lambda copies fun, so each native shares ownership of the container.
    const Fun fun{container_, &reader};
    // Execute (name)
    registerNative(natives, "{7F264CE4-F26C-436A-9E82-EC98C062DC31}", [fun](ystvm::ExecutionContext& context) {
        const NativeArgs args(context, 1, false);
        const std::u16string name = vmStringToWString(args.objectAt(0), fun.reader->vmStringCodePage());
        if (const auto& manager = fun.container->manager()) manager->executeUserCmd(name, std::any());
    });
    // SetEnabled (name, enabled)
    registerNative(natives, "{31C7E598-D01D-41A8-8ACC-E695368ABA4D}", [fun](ystvm::ExecutionContext& context) {
        const NativeArgs args(context, 2, false);
        const ystvm::Object* object = args.objectAt(0);
        const bool enabled = args.intAt(1) != 0;
        fun.container->setEnabled(vmStringToWString(object, fun.reader->vmStringCodePage()), enabled);
    });
}

// Switching "Map" off twice raises its disable count once, and the second call returns false;
// switching it on then lowers the count and forgets the name. A name with no registered command is
// stored with an empty pointer, and switching it on only forgets it.
bool UserCmdCmdExecutor::DisabledUserCmdContainer::setEnabled(const std::u16string& name, bool enabled) {
    if (name.empty()) return false;
    const auto found = names_.find(name);
    if (enabled) {
        if (found == names_.end()) return false;
        const std::shared_ptr<UserCmd> command = found->second.lock();
        names_.erase(found);
        if (command) command->enable();
        return true;
    }
    if (found != names_.end()) return false;
    const std::shared_ptr<UserCmd> command = manager_ ? manager_->findUserCmd(name) : nullptr;
    if (command) command->disable();
    names_.emplace(name, command);
    return true;
}

bool UserCmdCmdExecutor::DisabledUserCmdContainer::clear() {
    // Emptied first: an observer told of an enable may switch names itself.
    auto names = std::move(names_);
    names_.clear();
    for (auto& [name, command] : names)
        if (const std::shared_ptr<UserCmd> held = command.lock()) held->enable();
    return true;
}

void UserCmdCmdExecutor::DisabledUserCmdContainer::save(lumo::io::OutputStream& out) const {
    // Only the names are written, in map order; the commands are found again by name on load.
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(names_.size()));
    for (const auto& [name, command] : names_) lumo::io::writeWString(out, name);
}

bool UserCmdCmdExecutor::DisabledUserCmdContainer::load(lumo::io::InputStream& in) {
    const std::uint32_t count = lumo::io::readUInt32(in);
    // The count is checked before any name is read, so a count of 10001 fails at once.
    if (count > kMaxNames) return false;
    // Every name is read before any command is switched off, so a count the
    // record does not hold fails with no command touched.
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < count; ++i) names.push_back(lumo::io::readWString(in, kMaxNameLength));
    for (const std::u16string& name : names)
        if (!setEnabled(name, false)) return false;
    return true;
}

}  // namespace tov
