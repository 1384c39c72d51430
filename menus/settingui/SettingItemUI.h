#pragma once
// The widget of one user setting in the settings window. Every change the
// player makes is written into the setting item at once and reported to the
// callback; Cancel puts back the value the item had when the widget was
// made (reported like a change), Reset Tab writes the item's default without
// a report and reloads the widget.

#include <cstdint>
#include <string>

#include "menus/config/ConfigPanel.h"
#include "toolkit/widgets/Panel.h"

namespace tov {

class SettingItem;

class SettingItemUI : public lumo::zaf::Panel, public ConfigPanel {
public:
    class SettingItemValueChangedCallback {
    public:
        virtual ~SettingItemValueChangedCallback() = default;
        // id: the identifier of the item the widget changed.
        virtual void onSettingItemValueChanged(const char16_t* id) = 0;
    };

    // The item must outlive the widget; the callback may be null.
    SettingItemUI(lumo::imagecompo::Component* parent, std::string id, std::string styleClass, SettingItem& item,
                  SettingItemValueChangedCallback* callback);

    void revert() override;
    void resetToDefault() override;

    SettingItem& getItem() const { return *item_; }

protected:
    // The caption of the setting: "name_" + the item's key.
    void addNameLabel();
    // A value the player chose. Out of range it is not written, but still
    // reported.
    void setIntValue(std::int32_t value);
    void setStringValue(const std::u16string& value);
    void notifyValueChanged();

private:
    SettingItem* item_;
    std::int32_t initialValue_;
    std::u16string initialString_;
    SettingItemValueChangedCallback* callback_;
};

}  // namespace tov
