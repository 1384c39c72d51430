#pragma once
// A setting item of any kind whose value lives in the item, for the widget
// and window tests: its range, captions, choices and defaults as given, and
// every write counted.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/SettingItem.h"

namespace velmarin::test {

class FakeSettingItem final : public tov::SettingItem {
public:
    struct Values {
        // Every member has its default here, so that a designated initializer
        // may leave any out.
        std::u16string id{};
        std::int32_t kind = kKindLinear;
        std::int32_t min = 0;
        std::int32_t max = 100;
        std::int32_t value = 0;
        std::int32_t defaultValue = 0;
        std::vector<std::u16string> choices{};  // texts of a choice (from min) or of a string list
        std::u16string string{};
        std::u16string defaultString{};
        std::u16string minCaption{};
        std::u16string maxCaption{};
    };

    explicit FakeSettingItem(Values values) : values_(std::move(values)) {}

    const char16_t* getTitle() const override { return values_.id.c_str(); }
    const char16_t* getId() const override { return values_.id.c_str(); }
    std::int32_t getKind() const override { return values_.kind; }
    bool isPersistent() const override { return true; }
    std::int32_t getValue() const override { return values_.value; }
    void setValue(std::int32_t value) override {
        ++writes;
        if (value >= values_.min && value <= values_.max) values_.value = value;
    }
    std::int32_t getMin() const override { return values_.min; }
    std::int32_t getMax() const override { return values_.max; }
    const char16_t* getMinCaption() const override {
        return values_.minCaption.empty() ? nullptr : values_.minCaption.c_str();
    }
    const char16_t* getMaxCaption() const override {
        return values_.maxCaption.empty() ? nullptr : values_.maxCaption.c_str();
    }
    const char16_t* getChoiceText(std::int32_t index) const override {
        const std::int64_t i = values_.kind == kKindChoice ? std::int64_t{index} - values_.min : index;
        if (i < 0 || i >= static_cast<std::int64_t>(values_.choices.size())) return nullptr;
        return values_.choices[static_cast<std::size_t>(i)].c_str();
    }
    std::int32_t getDefaultValue() const override { return values_.defaultValue; }
    void setDefaultValue(std::int32_t value) override { values_.defaultValue = value; }
    std::u16string getStringValue() const override { return values_.string; }
    void setStringValue(const std::u16string& value) override {
        ++writes;
        values_.string = value;
    }
    std::int32_t getStringChoiceCount() const override {
        return values_.kind == kKindChoice ? 0 : static_cast<std::int32_t>(values_.choices.size());
    }
    std::u16string getDefaultString() const override { return values_.defaultString; }
    void setDefaultString(const std::u16string& value) override { values_.defaultString = value; }

    int writes = 0;

private:
    Values values_;
};

}  // namespace velmarin::test
