/*
 * A check box bound to an on/off setting. It starts selected when the item's value is non-zero and
 * listens to its button model. When the selected flag changes it writes 1 or 0 through
 * setIntValue; reload pushes the item's value back into the box.
 */
#include "menus/settingui/SettingItemUICheckbox.h"

#include <utility>

#include "engine/settings/SettingItem.h"
#include "toolkit/widgets/Buttons.h"

namespace tov {

SettingItemUICheckbox::SettingItemUICheckbox(lumo::imagecompo::Component* parent, std::string id,
                                             std::string styleClass, SettingItem& item,
                                             SettingItemValueChangedCallback* callback)
    : SettingItemUI(parent, std::move(id), std::move(styleClass), item, callback) {
    checkbox_ = new lumo::zaf::ToggleButton(this, "checkbox_" + item.getKey(), "tov-config-setting-item-checkbox");
    checkbox_->release();  // the widget holds it
    checkbox_->setVisible(true);
    // The selection is set before the listener is added, so the initial state writes nothing back.
    checkbox_->getModel().setSelected(item.getValue() != 0);
    const char16_t* title = item.getTitle();
    checkbox_->setText(title ? title : u"");
    checkbox_->getModel().addChangeListener(this);
}

SettingItemUICheckbox::~SettingItemUICheckbox() { checkbox_->getModel().removeChangeListener(this); }

void SettingItemUICheckbox::stateChanged(const lumo::core::ChangeEvent& event) {
    // Ignores events from other sources and changes that do not touch the selected flag.
    if (event.source != static_cast<const lumo::zaf::AbstractButton*>(checkbox_) ||
        !(event.changed & lumo::zaf::ButtonModel::kSelected))
        return;
    // The new selected bit maps to 1 or 0, the only values written.
    setIntValue((event.newValue & lumo::zaf::ButtonModel::kSelected) != 0 ? 1 : 0);
}

// If the model reports this change, setIntValue sees the item's own value and neither writes nor
// reports.
void SettingItemUICheckbox::reload() { checkbox_->getModel().setSelected(getItem().getValue() != 0); }

}  // namespace tov
