/*
 * Looks up user settings by id for the get and set commands and for outside callers. Reads fall
 * back to a given default when the setting is missing or of the other kind. Writes apply only to a
 * setting of the matching kind.
 */
#include "events/usersetting/UserSettingCmdExecutor.h"

#include <optional>

#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

// Kind code written to scenario variables: -1 for no setting, 0 for integer, 1 for string and -2
// for any other kind.
std::int32_t userSettingKindCode(const SettingItem* item) {
    if (!item) return -1;
    const std::int32_t kind = item->getKind();
    if (SettingItem::isIntegerKind(kind)) return 0;
    if (SettingItem::isStringKind(kind)) return 1;
    return -2;
}

namespace {

std::int32_t intValueOf(const SettingItem* item, std::int32_t fallback) {
    return item && SettingItem::isIntegerKind(item->getKind()) ? item->getValue() : fallback;
}

std::u16string stringValueOf(const SettingItem* item, const std::u16string& fallback) {
    return item && SettingItem::isStringKind(item->getKind()) ? item->getStringValue() : fallback;
}

}  // namespace

// The shared_ptr from findItem() lives to the end of the full expression, so the raw pointer stays
// valid while intValueOf() reads it.
std::int32_t readUserSettingInt(const UserSettingManager& settings, const std::u16string& id, std::int32_t fallback) {
    return intValueOf(settings.findItem(id).get(), fallback);
}

std::u16string readUserSettingString(const UserSettingManager& settings, const std::u16string& id,
                                     const std::u16string& fallback) {
    return stringValueOf(settings.findItem(id).get(), fallback);
}

const UserSettingCmdExecutor::Command UserSettingCmdExecutor::kCommands[2] = {
    {kGetSetting, false, &UserSettingCmdExecutor::getSetting},
    {kSetSetting, false, &UserSettingCmdExecutor::setSetting},
};

// Keys: 0 id, 1 exists, 2 int value, 3 int default, 4 string value,
// 5 string default, 6 kind; the last of a repeated key counts.
bool UserSettingCmdExecutor::getSetting(CodeReader& reader, Decoder&) {
    std::u16string id;
    std::optional<ystvm::ValueRef> exists;
    std::optional<ystvm::ValueRef> intValue;
    // Without keys 3 or 5 the defaults are 0 and the empty string.
    std::int32_t intDefault = 0;
    std::optional<ystvm::ValueRef> stringValue;
    std::u16string stringDefault;
    std::optional<ystvm::ValueRef> kind;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readWString(); return true;
            case 1: exists = reader.readVariableRef(); return true;
            case 2: intValue = reader.readVariableRef(); return true;
            case 3: intDefault = reader.readInt(); return true;
            case 4: stringValue = reader.readVariableRef(); return true;
            case 5: stringDefault = reader.readWString(); return true;
            case 6: kind = reader.readVariableRef(); return true;
            default: return false;
        }
    });
    // An empty or missing id writes none of the variables.
    if (id.empty()) return false;
    const std::shared_ptr<SettingItem> item = settings_->findItem(id);
    // Only the variables given are written, in this order, so one variable given for both exists
    // and int value ends with the int. For example, a string setting read with int default 5 gives
    // exists true, kind 1 and int value 5.
    if (exists) setBoolValue(*exists, item != nullptr);
    if (kind) setIntValue(*kind, userSettingKindCode(item.get()));
    if (intValue) setIntValue(*intValue, intValueOf(item.get(), intDefault));
    if (stringValue) variables_->setStringValue(*stringValue, stringValueOf(item.get(), stringDefault));
    return false;
}

// Keys: 0 id, 1 int value, 2 string value; the last of a repeated key counts.
bool UserSettingCmdExecutor::setSetting(CodeReader& reader, Decoder&) {
    std::u16string id;
    std::optional<std::int32_t> intValue;
    std::optional<std::u16string> stringValue;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: id = reader.readWString(); return true;
            case 1: intValue = reader.readInt(); return true;
            case 2: stringValue = reader.readWString(); return true;
            default: return false;
        }
    });
    if (id.empty()) return false;
    const std::shared_ptr<SettingItem> item = settings_->findItem(id);
    // An unknown id changes nothing.
    if (!item) return false;
    // A value of the wrong kind is ignored: an int given for a string setting leaves it unchanged,
    // and giving both sets only the one that matches.
    if (intValue && SettingItem::isIntegerKind(item->getKind())) item->setValue(*intValue);
    if (stringValue && SettingItem::isStringKind(item->getKind())) item->setStringValue(*stringValue);
    return false;
}

}  // namespace tov
