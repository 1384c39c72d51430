/*
 * Holds a setting the scenario declares, whose type chooses the range. A choice runs from 0 to its
 * last index, a linear item over its own bounds, and a switch from 0 to 1. setValue checks the
 * value against that range before storing it, then marks the item changed and notifies, so
 * observers run inside the write.
 */
#include "engine/settings/SettingItemAnyInt.h"

namespace tov {

SettingItemAnyInt::SettingItemAnyInt(std::u16string id, std::u16string title, std::int32_t type,
                                     std::int32_t initialValue, std::int32_t minValue, std::int32_t maxValue,
                                     std::u16string minCaption, std::u16string maxCaption)
    : SettingItemInt(std::move(id), std::move(title)),
      type_(type),
      minValue_(minValue),
      maxValue_(maxValue),
      minCaption_(std::move(minCaption)),
      maxCaption_(std::move(maxCaption)),
      value_(initialValue) {}

SettingItemAnyInt::SettingItemAnyInt(std::u16string id, std::u16string title, std::int32_t type,
                                     std::int32_t initialValue, std::vector<std::u16string> choices)
    : SettingItemInt(std::move(id), std::move(title)), type_(type), choices_(std::move(choices)), value_(initialValue) {}

void SettingItemAnyInt::setValue(std::int32_t value) {
    // An item with no choices has getMax -1, so every value is refused.
    if (value < getMin() || value > getMax()) return;
    value_ = value;
    setChanged();
    notifyObservers();
}

// Choices and switches start at 0 whatever minValue_ holds.
std::int32_t SettingItemAnyInt::getMin() const { return type_ == kTypeIntLinear ? minValue_ : 0; }

std::int32_t SettingItemAnyInt::getMax() const {
    switch (type_) {
    case kTypeIntChoice: return static_cast<std::int32_t>(choices_.size()) - 1;
    case kTypeIntLinear: return maxValue_;
    case kTypeIntBool: return 1;
    // An unknown type gives the range 0..0, so only 0 is accepted.
    default: return 0;
    }
}

const char16_t* SettingItemAnyInt::getChoiceText(std::int32_t index) const {
    if (type_ != kTypeIntChoice || index < 0 || static_cast<std::size_t>(index) >= choices_.size()) return u"";
    return choices_[static_cast<std::size_t>(index)].c_str();
}

}  // namespace tov
