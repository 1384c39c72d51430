/*
 * A drop-down list of the item's string choices. The constructor adds a name label, fills the list
 * with each choice text and selects the item's current value, and only then starts listening. A
 * selection change writes the selected text into the item. The protected constructor lets a
 * subclass use another id prefix and style class.
 */
#include "menus/settingui/SettingItemUIDropDownListString.h"

#include <utility>

#include "engine/settings/SettingItem.h"
#include "toolkit/widgets/DropDownList.h"

namespace tov {

// Delegates with the default "dropdown_" prefix and list style class.
SettingItemUIDropDownListString::SettingItemUIDropDownListString(lumo::imagecompo::Component* parent,
                                                                 std::string id, std::string styleClass,
                                                                 SettingItem& item,
                                                                 SettingItemValueChangedCallback* callback)
    : SettingItemUIDropDownListString(parent, std::move(id), std::move(styleClass), item, callback, "dropdown_",
                                      "tov-config-setting-item-dropdownlist") {}

SettingItemUIDropDownListString::SettingItemUIDropDownListString(lumo::imagecompo::Component* parent,
                                                                 std::string id, std::string styleClass,
                                                                 SettingItem& item,
                                                                 SettingItemValueChangedCallback* callback,
                                                                 const char* listIdPrefix,
                                                                 const char* listStyleClass)
    : SettingItemUI(parent, std::move(id), std::move(styleClass), item, callback) {
    // Added first, so the caption comes before the list among the children.
    addNameLabel();
    list_ = new lumo::zaf::DropDownList(this, listIdPrefix + item.getKey(), listStyleClass);
    list_->release();  // the widget holds it
    const std::int32_t count = item.getStringChoiceCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const char16_t* text = item.getChoiceText(i);
        // A null choice text becomes an empty entry, so list indexes stay aligned with choice
        // indexes.
        list_->addItem(text ? text : u"");
    }
    // Selecting before adding the listener keeps the initial selection from being written back.
    reload();
    list_->addChangeListener(this);
}

void SettingItemUIDropDownListString::stateChanged(const lumo::core::ChangeEvent& event) {
    // Only selection changes of this list with an index inside the list pass; a negative index
    // means no selection.
    if (event.source != static_cast<const lumo::zaf::DropDownList*>(list_) ||
        event.changed != lumo::zaf::DropDownList::kSelectionChanged || event.newValue < 0 ||
        static_cast<std::size_t>(event.newValue) >= list_->getItemCount())
        return;
    // The text is written, not the index. With choices A, B, A, picking the third writes "A", and
    // a later reload selects the first entry.
    setStringValue(list_->getItemText(event.newValue));
}

void SettingItemUIDropDownListString::reload() {
    // The first entry whose text matches the item's value is selected.
    list_->setSelectedIndex(static_cast<std::int32_t>(list_->findItem(getItem().getStringValue())));
}

}  // namespace tov
