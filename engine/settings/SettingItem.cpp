/*
 * Derives an item's store key from its identifier and restores its default, choosing the integer
 * or string half by kind.
 */
#include "engine/settings/SettingItem.h"

#include <string_view>

#include "platform/text/TextEncoding.h"

namespace tov {

std::string SettingItem::getKey() const {
    const char16_t* id = getId();
    // A null identifier converts as an empty string.
    return toMultiByte(id ? std::u16string_view(id) : std::u16string_view(), lumo::text::kCodePageAnsi);
}

void SettingItem::resetToDefault() {
    switch (getKind()) {
    case kKindChoice:
    case kKindLinear:
    case kKindSwitch:
        setValue(getDefaultValue());
        break;
    case kKindString:
    case kKindStringChoice:
        setStringValue(getDefaultString());
        break;
    default:
        break;
    }
}

}  // namespace tov
