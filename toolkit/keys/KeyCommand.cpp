/*
 * Keeps named key commands in one function-local map. find only looks names up, and getOrCreate
 * inserts a command on demand. registerKeyCommand sets the description through getOrCreate, so
 * registering a name twice keeps one command with the last description.
 */
#include "toolkit/keys/KeyCommand.h"

#include <utility>

namespace lumo::zaf {

KeyCommand::KeyCommand(std::u16string name, std::u16string description)
    : name_(std::move(name)), description_(std::move(description)) {}

KeyCommand::Registry& KeyCommand::getRegistry() {
    static Registry registry;
    return registry;
}

std::shared_ptr<KeyCommand> KeyCommand::find(const std::u16string& name) {
    const Registry& registry = getRegistry();
    const auto found = registry.find(name);
    return found != registry.end() ? found->second : nullptr;
}

std::shared_ptr<KeyCommand> KeyCommand::getOrCreate(const std::u16string& name) {
    // operator[] inserts a null slot for a new name, and that slot is filled right after.
    std::shared_ptr<KeyCommand>& slot = getRegistry()[name];
    if (!slot) slot = std::make_shared<KeyCommand>(name, std::u16string());
    return slot;
}

void registerKeyCommand(const std::u16string& name, const std::u16string& description) {
    if (name.empty()) return;
    KeyCommand::getOrCreate(name)->setDescription(description);
}

}  // namespace lumo::zaf
