#pragma once
// The widget of a setting item's kind: radio buttons for a choice, a slider
// for a linear range, a check box for a switch, a drop-down list for a
// string from a list, a font list for a face name.

#include <string>

#include "menus/settingui/SettingItemUI.h"

namespace tov {

// The widget "panel_" + the item's key in parent, which holds it; null for a
// kind without a widget.
SettingItemUI* makeSettingItemUI(lumo::imagecompo::Component* parent, SettingItem& item,
                                 SettingItemUI::SettingItemValueChangedCallback* callback);

}  // namespace tov
