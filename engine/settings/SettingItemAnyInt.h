#pragma once
// An integer setting the scenario declares for itself: a choice among its
// texts, a value on its own range, or a switch. The item keeps the value; the
// scenario reads and writes it by identifier, and observers follow each write.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/SettingItemBases.h"
#include "engine/settings/SettingItemObservable.h"

namespace tov {

class SettingItemAnyInt : public SettingItemInt, public SettingItemObservable {
public:
    enum Type : std::int32_t {
        kTypeIntChoice = 0,
        kTypeIntLinear = 1,
        kTypeIntBool = 2,
    };

    // A linear item or a switch (a switch ranges over 0 and 1 whatever the
    // range given).
    SettingItemAnyInt(std::u16string id, std::u16string title, std::int32_t type, std::int32_t initialValue,
                      std::int32_t minValue, std::int32_t maxValue, std::u16string minCaption,
                      std::u16string maxCaption);
    // A choice among the texts.
    SettingItemAnyInt(std::u16string id, std::u16string title, std::int32_t type, std::int32_t initialValue,
                      std::vector<std::u16string> choices);

    std::int32_t getKind() const override { return type_; }
    std::int32_t getValue() const override { return value_; }
    // A value outside getMin..getMax is ignored; any other is stored and the
    // observers are told, also when it equals the current value.
    void setValue(std::int32_t value) override;
    std::int32_t getMin() const override;
    std::int32_t getMax() const override;
    const char16_t* getMinCaption() const override { return minCaption_.c_str(); }
    const char16_t* getMaxCaption() const override { return maxCaption_.c_str(); }
    // Empty (not null) outside the choices and for other types.
    const char16_t* getChoiceText(std::int32_t index) const override;

private:
    std::int32_t type_;
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 0;
    std::u16string minCaption_;
    std::u16string maxCaption_;
    std::vector<std::u16string> choices_;
    std::int32_t value_;
};

}  // namespace tov
