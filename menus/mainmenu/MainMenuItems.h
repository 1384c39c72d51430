#pragma once
// The main menu's items as the scenario's option "MainMenu"/"Items" lists
// them: each entry a user-command name or a map with a "Type". Items are
// read once at start-up and never change afterwards.

#include <memory>
#include <string>
#include <vector>

#include "scenario/file/SecOption.h"

namespace tov {

class UserCmdManager;

namespace mainmenu {

class Item {
public:
    Item(std::string id, std::u16string name) : id(std::move(id)), name(std::move(name)) {}
    virtual ~Item() = default;

    // Joins "button" in the button's component id; ANSI code page bytes.
    const std::string id;
    // The caption.
    const std::u16string name;
};

using ItemPtr = std::shared_ptr<const Item>;
using Items = std::vector<ItemPtr>;

class ItemCancel final : public Item {
public:
    using Item::Item;
};

class ItemSingleCommand final : public Item {
public:
    ItemSingleCommand(std::string id, std::u16string name, std::u16string command)
        : Item(std::move(id), std::move(name)), command(std::move(command)) {}
    const std::u16string command;
};

class ItemToggleCommand final : public Item {
public:
    ItemToggleCommand(std::string id, std::u16string name, std::u16string onCommand, std::u16string offCommand)
        : Item(std::move(id), std::move(name)), onCommand(std::move(onCommand)), offCommand(std::move(offCommand)) {}
    const std::u16string onCommand;
    const std::u16string offCommand;
};

class ItemOpenExternal final : public Item {
public:
    ItemOpenExternal(std::string id, std::u16string name, std::u16string path)
        : Item(std::move(id), std::move(name)), path(std::move(path)) {}
    // What the player's item opens: an address or a file of the game.
    const std::u16string path;
};

class ItemSubMenu final : public Item {
public:
    ItemSubMenu(std::string id, std::u16string name, Items items)
        : Item(std::move(id), std::move(name)), items(std::move(items)) {}
    const Items items;
};

// The items of the tuple, in order; entries that cannot make a captioned
// item (unknown commands, missing "On", "Off" or "Path", unknown types) are
// left out. A null tuple gives none.
Items readItems(const SecOptionTuplePtr& tuple, const UserCmdManager& userCmdManager);

}  // namespace mainmenu
}  // namespace tov
