/*
 * Resolves the title and the choice texts of the setting bases.
 */
#include "engine/settings/SettingItemBases.h"

#include "platform/i18n/TextDomain.h"

namespace tov {

const char16_t* SettingItemBase::getTitle() const {
    if (!title_.empty()) return title_.c_str();
    return lumo::i18n::translateW(id_.c_str());
}

const char16_t* SettingItemChoice::getChoiceText(std::int32_t index) const {
    // Null here, where SettingItemAnyInt returns an empty text, marks an index outside the
    // choices.
    if (index < 0 || static_cast<std::size_t>(index) >= choices_.size()) return nullptr;
    return choices_[static_cast<std::size_t>(index)].c_str();
}

}  // namespace tov
