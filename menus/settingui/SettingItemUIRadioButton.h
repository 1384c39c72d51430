#pragma once
// A choice setting as radio buttons "choice%d", one for every value from the
// item's minimum to its maximum, captioned with the choice texts. A value
// outside the range selects no button.

#include "menus/settingui/SettingItemUI.h"
#include "platform/core/ActionListener.h"
#include "toolkit/widgets/ButtonGroup.h"

namespace tov {

class SettingItemUIRadioButton : public SettingItemUI, public lumo::core::ChangeListener {
public:
    SettingItemUIRadioButton(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                             SettingItem& item, SettingItemValueChangedCallback* callback);

    void reload() override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;

    lumo::zaf::ButtonGroup& getGroup() { return group_; }

private:
    lumo::zaf::ButtonGroup group_;
};

}  // namespace tov
