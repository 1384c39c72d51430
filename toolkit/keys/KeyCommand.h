#pragma once
// The named input actions that key strokes may be bound to, each with the
// label the key-binding editor shows for it: the toolkit's own "Basic.*"
// actions and the scenario's user commands ("Scenario." and the command's
// name). Commands are shared and never removed; the registry lives until the
// program ends. Main thread only.

#include <map>
#include <memory>
#include <string>

namespace lumo::zaf {

class KeyCommand {
public:
    using Registry = std::map<std::u16string, std::shared_ptr<KeyCommand>>;

    KeyCommand(std::u16string name, std::u16string description);

    const std::u16string& getName() const { return name_; }
    const std::u16string& getDescription() const { return description_; }
    void setDescription(std::u16string description) { description_ = std::move(description); }

    static Registry& getRegistry();
    // Empty when the name was never registered; nothing is created.
    static std::shared_ptr<KeyCommand> find(const std::u16string& name);
    // A missing command is created with an empty description.
    static std::shared_ptr<KeyCommand> getOrCreate(const std::u16string& name);

private:
    std::u16string name_;
    std::u16string description_;
};

// Gives the command of that name the description, creating it when missing;
// an empty name registers nothing.
void registerKeyCommand(const std::u16string& name, const std::u16string& description);

}  // namespace lumo::zaf
