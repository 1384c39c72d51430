#pragma once
// One user setting as the settings window, the stored settings and the
// scenario see it: an identifier, a title, a kind that says how the value is
// shown and edited, the value with its range, captions and default. The value
// itself usually lives in the service the item controls.
//
// Kinds 0 to 2 carry an integer value, kinds 3 and 4 a string; callers decide
// by kind which half of the interface to use. Texts are returned as pointers
// so that "no text" (null) differs from an empty one; a text may live in a
// buffer that the next translation reuses, so use it at once or copy it.

#include <cstdint>
#include <string>

namespace tov {

class SettingItem {
public:
    enum Kind : std::int32_t {
        kKindChoice = 0,
        kKindLinear = 1,
        kKindSwitch = 2,
        kKindString = 3,
        kKindStringChoice = 4,
    };
    // The kinds whose value is a number, and those whose value is a string.
    static constexpr bool isIntegerKind(std::int32_t kind) {
        return kind == kKindChoice || kind == kKindLinear || kind == kKindSwitch;
    }
    static constexpr bool isStringKind(std::int32_t kind) { return kind == kKindString || kind == kKindStringChoice; }

    SettingItem() = default;
    virtual ~SettingItem() = default;
    SettingItem(const SettingItem&) = delete;
    SettingItem& operator=(const SettingItem&) = delete;

    virtual const char16_t* getTitle() const = 0;
    virtual const char16_t* getId() const = 0;
    virtual std::int32_t getKind() const = 0;
    // Only persistent items are loaded from and saved to the settings store.
    virtual bool isPersistent() const = 0;
    virtual std::int32_t getValue() const = 0;
    virtual void setValue(std::int32_t value) = 0;
    virtual std::int32_t getMin() const = 0;
    virtual std::int32_t getMax() const = 0;
    virtual const char16_t* getMinCaption() const = 0;
    virtual const char16_t* getMaxCaption() const = 0;
    virtual const char16_t* getChoiceText(std::int32_t index) const = 0;
    virtual std::int32_t getDefaultValue() const = 0;
    virtual void setDefaultValue(std::int32_t value) = 0;
    virtual std::u16string getStringValue() const = 0;
    virtual void setStringValue(const std::u16string& value) = 0;
    virtual std::int32_t getStringChoiceCount() const = 0;
    virtual std::u16string getDefaultString() const = 0;
    virtual void setDefaultString(const std::u16string& value) = 0;
    // The value that a stored integer, or a default the scenario forces,
    // stands for (integer kinds), before it is checked against the range: the
    // integer itself, unless the item shares its stored value with another
    // program that reads it otherwise.
    virtual std::int32_t valueOfStored(std::int32_t stored) const { return stored; }

    // The identifier in the system code page: the name of the item's value in
    // the settings store and its key among the scenario's forced settings.
    std::string getKey() const;
    // Integer kinds take the default value, string kinds the default string.
    void resetToDefault();
};

}  // namespace tov
