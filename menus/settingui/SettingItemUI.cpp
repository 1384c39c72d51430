/*
 * Base for setting widgets. It captures the item's integer and string values at construction for
 * revert. It also writes the player's changes into the item and reports each one by item id
 * through the optional callback.
 */
#include "menus/settingui/SettingItemUI.h"

#include <utility>

#include "engine/settings/SettingItem.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {

SettingItemUI::SettingItemUI(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                             SettingItem& item, SettingItemValueChangedCallback* callback)
    : Panel(parent, std::move(id), std::move(styleClass)),
      item_(&item),
      initialValue_(item.getValue()),
      initialString_(item.getStringValue()),
      callback_(callback) {
    setVisible(true);
}

void SettingItemUI::addNameLabel() {
    auto* label = new lumo::zaf::TextLabel(this, "name_" + item_->getKey(), "tov-config-setting-item-name");
    label->release();  // the widget holds it
    const char16_t* title = item_->getTitle();
    // A null title shows as an empty caption.
    label->setText(title ? title : u"");
    label->setVisible(true);
}

void SettingItemUI::setIntValue(std::int32_t value) {
    // A value equal to the item's own is neither written nor reported.
    if (value == item_->getValue()) return;
    // For example, with min 0, max 10 and value 12, the item keeps its value but the callback
    // still fires.
    if (value >= item_->getMin() && value <= item_->getMax()) item_->setValue(value);
    notifyValueChanged();
}

void SettingItemUI::setStringValue(const std::u16string& value) {
    if (value == item_->getStringValue()) return;
    item_->setStringValue(value);
    notifyValueChanged();
}

void SettingItemUI::notifyValueChanged() {
    // Without a callback, changes are written but reported to no one.
    if (callback_) callback_->onSettingItemValueChanged(item_->getId());
}

void SettingItemUI::revert() {
    // Integer kinds restore initialValue_, string kinds initialString_, and other kinds keep their
    // value. Going through the setters means an unchanged value reports nothing.
    switch (item_->getKind()) {
        case SettingItem::kKindChoice:
        case SettingItem::kKindLinear:
        case SettingItem::kKindSwitch:
            setIntValue(initialValue_);
            break;
        case SettingItem::kKindString:
        case SettingItem::kKindStringChoice:
            setStringValue(initialString_);
            break;
        default:
            break;
    }
}

// Writes the default only; no callback is called here, and the widget is not reloaded here.
void SettingItemUI::resetToDefault() { item_->resetToDefault(); }

}  // namespace tov
