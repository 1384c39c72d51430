#pragma once
// The bases every concrete setting item derives from: the identifier and
// title, the integer and string halves with their defaults, and the three
// integer shapes the settings window knows (a choice among texts, a value on
// a linear scale, a switch). Concrete items map the value onto their service.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/SettingItem.h"

namespace tov {

class SettingItemBase : public SettingItem {
public:
    // An empty title makes the identifier the message id of the title.
    const char16_t* getTitle() const override;
    const char16_t* getId() const override { return id_.c_str(); }
    bool isPersistent() const override { return true; }

protected:
    SettingItemBase(std::u16string id, std::u16string title) : id_(std::move(id)), title_(std::move(title)) {}

private:
    const std::u16string id_;
    std::u16string title_;
};

// Integer items: the string half of the interface is empty and ignores writes.
class SettingItemInt : public SettingItemBase {
public:
    std::int32_t getDefaultValue() const override { return defaultValue_; }
    void setDefaultValue(std::int32_t value) override { defaultValue_ = value; }
    std::u16string getStringValue() const override { return {}; }
    void setStringValue(const std::u16string&) override {}
    std::int32_t getStringChoiceCount() const override { return 0; }
    std::u16string getDefaultString() const override { return {}; }
    void setDefaultString(const std::u16string&) override {}

protected:
    using SettingItemBase::SettingItemBase;

private:
    std::int32_t defaultValue_ = 0;
};

// String items: the integer half reads 0 and null and ignores writes.
class SettingItemString : public SettingItemBase {
public:
    std::int32_t getValue() const override { return 0; }
    void setValue(std::int32_t) override {}
    std::int32_t getMin() const override { return 0; }
    std::int32_t getMax() const override { return 0; }
    const char16_t* getMinCaption() const override { return nullptr; }
    const char16_t* getMaxCaption() const override { return nullptr; }
    const char16_t* getChoiceText(std::int32_t) const override { return nullptr; }
    std::int32_t getDefaultValue() const override { return 0; }
    void setDefaultValue(std::int32_t) override {}
    std::int32_t getStringChoiceCount() const override { return 0; }
    std::u16string getDefaultString() const override { return defaultString_; }
    void setDefaultString(const std::u16string& value) override { defaultString_ = value; }

protected:
    using SettingItemBase::SettingItemBase;

private:
    std::u16string defaultString_;
};

// The value is the index of one of the choice texts.
class SettingItemChoice : public SettingItemInt {
public:
    std::int32_t getKind() const override { return kKindChoice; }
    std::int32_t getMin() const override { return 0; }
    std::int32_t getMax() const override { return static_cast<std::int32_t>(choices_.size()) - 1; }
    const char16_t* getMinCaption() const override { return nullptr; }
    const char16_t* getMaxCaption() const override { return nullptr; }
    // Null outside the choices.
    const char16_t* getChoiceText(std::int32_t index) const override;

protected:
    SettingItemChoice(std::u16string id, std::u16string title, std::vector<std::u16string> choices)
        : SettingItemInt(std::move(id), std::move(title)), choices_(std::move(choices)) {}

private:
    std::vector<std::u16string> choices_;
};

// A value from minValue to maxValue with a caption at each end; the
// subclass's constructor sets its own range and captions.
class SettingItemIntLinear : public SettingItemInt {
public:
    std::int32_t getKind() const override { return kKindLinear; }
    std::int32_t getMin() const override { return minValue_; }
    std::int32_t getMax() const override { return maxValue_; }
    const char16_t* getMinCaption() const override { return minCaption_.c_str(); }
    const char16_t* getMaxCaption() const override { return maxCaption_.c_str(); }
    const char16_t* getChoiceText(std::int32_t) const override { return nullptr; }

protected:
    using SettingItemInt::SettingItemInt;

    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 100;
    std::u16string minCaption_;
    std::u16string maxCaption_;
};

// A switch seen as 0 and 1 through the integer interface; other values are
// dropped.
class SettingItemBool : public SettingItemInt {
public:
    virtual bool getBool() const = 0;
    virtual void setBool(bool on) = 0;

    std::int32_t getKind() const override { return kKindSwitch; }
    std::int32_t getValue() const override { return getBool() ? 1 : 0; }
    void setValue(std::int32_t value) override {
        if (value == 0 || value == 1) setBool(value != 0);
    }
    std::int32_t getMin() const override { return 0; }
    std::int32_t getMax() const override { return 1; }
    const char16_t* getMinCaption() const override { return nullptr; }
    const char16_t* getMaxCaption() const override { return nullptr; }
    const char16_t* getChoiceText(std::int32_t) const override { return nullptr; }

protected:
    using SettingItemInt::SettingItemInt;
};

}  // namespace tov
