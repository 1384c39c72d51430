#pragma once
// An on/off setting as one check box "checkbox_" + key captioned with the
// setting's title (no separate name label).

#include "menus/settingui/SettingItemUI.h"
#include "platform/core/ActionListener.h"

namespace lumo::zaf {
class ToggleButton;
}

namespace tov {

class SettingItemUICheckbox : public SettingItemUI, public lumo::core::ChangeListener {
public:
    SettingItemUICheckbox(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                          SettingItem& item, SettingItemValueChangedCallback* callback);
    ~SettingItemUICheckbox() override;

    void reload() override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;

    lumo::zaf::ToggleButton& getCheckbox() const { return *checkbox_; }

private:
    lumo::zaf::ToggleButton* checkbox_ = nullptr;
};

}  // namespace tov
