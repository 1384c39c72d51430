/*
 * Shows a choice setting as one group of radio buttons, one per integer from the item's minimum to
 * its maximum. A button's index in the group and the item's value differ by the minimum, and every
 * method converts between them that way. A user's selection reaches the item through the group's
 * change event, while reload pushes the stored value back into the group.
 */
#include "menus/settingui/SettingItemUIRadioButton.h"

#include <utility>

#include "engine/settings/SettingItem.h"
#include "toolkit/widgets/Buttons.h"

namespace tov {

SettingItemUIRadioButton::SettingItemUIRadioButton(lumo::imagecompo::Component* parent, std::string id,
                                                   std::string styleClass, SettingItem& item,
                                                   SettingItemValueChangedCallback* callback)
    : SettingItemUI(parent, std::move(id), std::move(styleClass), item, callback) {
    addNameLabel();
    auto* panel = new lumo::zaf::Panel(this, "", "tov-config-setting-item-radio-panel");
    panel->release();  // the widget holds it
    panel->setVisible(true);
    // The counter is 64-bit so that c <= max cannot wrap around when the maximum is the top of the
    // 32-bit range.
    for (std::int64_t c = item.getMin(); c <= item.getMax(); ++c) {
        const auto choice = static_cast<std::int32_t>(c);
        auto* button = new lumo::zaf::RadioButton(panel, "choice" + std::to_string(choice),
                                                  "tov-config-setting-item-radio-button");
        button->release();  // the panel holds it, and the group next
        const char16_t* text = item.getChoiceText(choice);
        button->setText(text ? text : u"");
        button->setVisible(true);
        // Buttons are appended in ascending choice order, so a button's index is always choice
        // minus minimum, which stateChanged and reload rely on.
        group_.insertButton(group_.getButtonCount(), button);
    }
    // Example: minimum 1, value 3 gives d = 2, the third button. A value outside the range leaves
    // every button unselected.
    const std::int64_t d = std::int64_t{item.getValue()} - item.getMin();
    if (d >= 0 && d < static_cast<std::int64_t>(group_.getButtonCount()) && d != group_.getSelectedIndex()) {
        lumo::zaf::ButtonModel& model = group_.getButton(static_cast<std::size_t>(d))->getModel();
        if (!model.isSelected()) model.setSelected(true);
    }
    group_.addChangeListener(this);
}

void SettingItemUIRadioButton::stateChanged(const lumo::core::ChangeEvent& event) {
    // A negative index means the group has no selection; that is not a value to store.
    if (event.source != &group_ || event.newValue < 0) return;
    // Index back to value: index 2 with minimum 1 stores 3.
    setIntValue(static_cast<std::int32_t>(std::int64_t{event.newValue} + getItem().getMin()));
}

void SettingItemUIRadioButton::reload() {
    const std::int64_t d = std::int64_t{getItem().getValue()} - getItem().getMin();
    // A value below the minimum gives a negative d and is skipped, so the previous selection stays
    // shown.
    if (d >= 0 && d <= INT32_MAX) group_.selectIndex(static_cast<std::int32_t>(d));
}

}  // namespace tov
