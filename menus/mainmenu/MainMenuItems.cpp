/*
 * Turns the main-menu option tuple into item objects. Each tuple element is either a bare string,
 * which is a command name or the cancel marker, or a map whose Type picks a cancel,
 * single-command, toggle, submenu or external-open item. Anything else, and any item left without
 * a name, is dropped. Submenus recurse through readLevel with a depth that starts at 0.
 */
#include "menus/mainmenu/MainMenuItems.h"

#include "engine/usercmd/UserCmdManager.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "platform/text/TextEncoding.h"

namespace tov::mainmenu {
namespace {

constexpr char16_t kCancel[] = u"MainMenuCancel";
// Submenus nested deeper than this are left empty: the option tree may nest
// without bound, the reader's recursion may not.
constexpr int kMaxSubMenuDepth = 32;

std::u16string cancelCaption() { return lumo::i18n::translateW(u"MainMenuCancel"); }

std::string ansiId(const std::u16string& id) { return toMultiByte(id, lumo::text::kCodePageAnsi); }

// The command's own name through the translations; empty for an unknown command.
std::u16string displayName(const std::u16string& command, const UserCmdManager& manager) {
    const std::shared_ptr<UserCmd> found = manager.findUserCmd(command);
    return found ? std::u16string(lumo::i18n::translateW(found->getName().c_str())) : std::u16string();
}

// Returns a reference to one of its arguments, so the result must not outlive them.
const std::u16string& orElse(const std::u16string& value, const std::u16string& fallback) {
    return value.empty() ? fallback : value;
}

ItemPtr readString(const std::u16string& text, const UserCmdManager& manager) {
    // The marker is checked before emptiness; its caption is the translated marker.
    if (text == kCancel) return std::make_shared<ItemCancel>(ansiId(text), cancelCaption());
    if (text.empty()) return nullptr;
    return std::make_shared<ItemSingleCommand>(ansiId(text), displayName(text, manager), text);
}

Items readLevel(const SecOptionTuplePtr& tuple, const UserCmdManager& manager, int depth);

ItemPtr readMap(const SecOptionMapPtr& map, const UserCmdManager& manager, int depth) {
    // A map without Type is read as a toggle.
    const std::u16string type = getOptionString(map, "Type", u"Toggle");
    if (type == u"Cancel") {
        // Both Id and Name have defaults here, so a map holding only Type = Cancel still yields an
        // item.
        return std::make_shared<ItemCancel>(ansiId(getOptionString(map, "Id", kCancel)),
                                            getOptionString(map, "Name", cancelCaption()));
    }
    const std::u16string id = getOptionString(map, "Id", u"");
    const std::u16string name = getOptionString(map, "Name", u"");
    if (type == u"Single") {
        const std::u16string on = getOptionString(map, "On", u"");
        if (on.empty()) return nullptr;
        // Id falls back to the command. For example, On = "Save" with no Id and no Name gives id
        // "Save" and the command's translated name.
        return std::make_shared<ItemSingleCommand>(ansiId(orElse(id, on)),
                                                   name.empty() ? displayName(on, manager) : name, on);
    }
    if (type == u"Toggle") {
        const std::u16string on = getOptionString(map, "On", u"");
        const std::u16string off = getOptionString(map, "Off", u"");
        if (on.empty() || off.empty()) return nullptr;
        return std::make_shared<ItemToggleCommand>(ansiId(orElse(id, on)),
                                                   name.empty() ? displayName(on, manager) : name, on, off);
    }
    if (type == u"SubMenu") {
        Items items;
        // Counting from 0 at the top level, levels 1 to 32 below it are read; a submenu found in
        // level 32 is still listed but stays empty.
        if (depth < kMaxSubMenuDepth) {
            items = readLevel(castToOptionTuple(map->find("Items")), manager, depth + 1);
        } else {
            lumo::log::write(lumo::log::kLevelWarning, u"The main menu's submenus nest too deep; '%s' is left empty.",
                             name);
        }
        // A submenu has no default name, so one without Name is dropped by readLevel; a named
        // submenu with no items is kept.
        return std::make_shared<ItemSubMenu>(ansiId(id), name, std::move(items));
    }
    if (type == u"OpenExternal") {
        const std::u16string path = getOptionString(map, "Path", u"");
        if (path.empty()) return nullptr;
        // The path is stored as written and is not resolved here.
        return std::make_shared<ItemOpenExternal>(ansiId(id), name, path);
    }
    // Unknown types give no item.
    return nullptr;
}

Items readLevel(const SecOptionTuplePtr& tuple, const UserCmdManager& userCmdManager, int depth) {
    Items items;
    if (!tuple) return items;
    for (const SecOptionPtr& entry : tuple->elements) {
        ItemPtr item;
        // Entries that are neither strings nor maps give no item.
        if (const auto text = castToOptionString(entry)) {
            item = readString(text->value, userCmdManager);
        } else if (const auto map = castToOptionMap(entry)) {
            item = readMap(map, userCmdManager, depth);
        }
        // This also drops single commands whose command is unknown, because displayName gave them
        // an empty name.
        if (item && !item->name.empty()) items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

Items readItems(const SecOptionTuplePtr& tuple, const UserCmdManager& userCmdManager) {
    return readLevel(tuple, userCmdManager, 0);
}

}  // namespace tov::mainmenu
