#pragma once
// A string setting chosen from the item's list, as a drop-down list
// "dropdown_" + key. A value that is not among the texts selects nothing.

#include <string>

#include "menus/settingui/SettingItemUI.h"
#include "platform/core/ActionListener.h"

namespace lumo::zaf {
class DropDownList;
}

namespace tov {

class SettingItemUIDropDownListString : public SettingItemUI, public lumo::core::ChangeListener {
public:
    SettingItemUIDropDownListString(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                                    SettingItem& item, SettingItemValueChangedCallback* callback);

    void reload() override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;

    lumo::zaf::DropDownList& getList() const { return *list_; }

protected:
    // The list with its own id prefix and style class (the font list's).
    SettingItemUIDropDownListString(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                                    SettingItem& item, SettingItemValueChangedCallback* callback,
                                    const char* listIdPrefix, const char* listStyleClass);

private:
    lumo::zaf::DropDownList* list_ = nullptr;
};

}  // namespace tov
