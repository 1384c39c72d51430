/*
 * Picks the widget class for a setting item by its kind and gives every panel the id "panel_" +
 * key and one style class. Kind choice gets radio buttons, linear a slider, switch a check box,
 * string a drop-down list and string choice the font string widget.
 */
#include "menus/settingui/SettingItemUIFactory.h"

#include "engine/settings/SettingItem.h"
#include "menus/settingui/SettingItemUICheckbox.h"
#include "menus/settingui/SettingItemUIDropDownListString.h"
#include "menus/settingui/SettingItemUIFontString.h"
#include "menus/settingui/SettingItemUIRadioButton.h"
#include "menus/settingui/SettingItemUISlider.h"

namespace tov {

// Returns null for any other kind, with nothing made.
SettingItemUI* makeSettingItemUI(lumo::imagecompo::Component* parent, SettingItem& item,
                                 SettingItemUI::SettingItemValueChangedCallback* callback) {
    const std::string id = "panel_" + item.getKey();
    const char* styleClass = "tov-config-setting-item-panel";
    SettingItemUI* widget = nullptr;
    switch (item.getKind()) {
        case SettingItem::kKindChoice:
            widget = new SettingItemUIRadioButton(parent, id, styleClass, item, callback);
            break;
        case SettingItem::kKindLinear:
            widget = new SettingItemUISlider(parent, id, styleClass, item, callback);
            break;
        case SettingItem::kKindSwitch:
            widget = new SettingItemUICheckbox(parent, id, styleClass, item, callback);
            break;
        case SettingItem::kKindString:
            widget = new SettingItemUIDropDownListString(parent, id, styleClass, item, callback);
            break;
        case SettingItem::kKindStringChoice:
            widget = new SettingItemUIFontString(parent, id, styleClass, item, callback);
            break;
        default:
            return nullptr;
    }
    // After this, the returned pointer holds no reference of its own.
    widget->release();  // the parent holds it
    return widget;
}

}  // namespace tov
