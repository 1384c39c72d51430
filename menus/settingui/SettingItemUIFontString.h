#pragma once
// A font-name setting as a drop-down list "font_" + key whose entries show
// each face's name beside its sample (see FontSample).

#include <string>

#include "menus/settingui/SettingItemUIDropDownListString.h"

namespace lumo::zaf {
class AbstractButton;
class Panel;
}

namespace tov {

class SettingItemUIFontString : public SettingItemUIDropDownListString {
public:
    SettingItemUIFontString(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                            SettingItem& item, SettingItemValueChangedCallback* callback);

    // The entry of one face in the open list: a radio button holding the
    // face's name and its sample, both letting presses through.
    static lumo::zaf::AbstractButton* createFontItem(lumo::zaf::Panel& content, const std::u16string& face);
};

}  // namespace tov
