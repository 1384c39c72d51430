/*
 * Builds the key-binding tab. It has a list of current bindings with a Remove button, plus lists
 * of commands and key names with Ctrl, Shift and key-down toggles for adding a binding. The
 * constructor keeps the bindings current at build time for revert, fills the command and key lists
 * once, and shows the bindings in action order. Each edit goes straight to
 * KeyBindings::getCurrent, while rows_ mirrors the current list row for row so a selected index
 * names its binding. stateChanged enables the buttons, scrolls to matching rows and switches the
 * sort order when a column title is picked.
 */
#include "menus/config/KeyMapConfigPanel.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/core/KeyNames.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/TextEncoding.h"
#include "toolkit/widgets/ChildRef.h"
#include "toolkit/widgets/ShownChild.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {
namespace {

using lumo::zaf::makeShown;

template <class T>
lumo::imagecompo::ComponentRef<T> makeShownRef(lumo::imagecompo::Component* parent, const char* id,
                                              const char* styleClass = "") {
    // Like makeShown, but returns a reference the panel stores in a member, so the destructor can
    // drop each widget itself.
    auto ref = lumo::zaf::makeChildRef<T>(parent, id, styleClass);
    ref->setVisible(true);
    return ref;
}

// A command's label, else its name through the translations.
std::u16string commandDisplayText(const lumo::zaf::KeyCommand& command) {
    // A non-empty description wins. Without one, the command's name is passed through the
    // translations.
    if (!command.getDescription().empty()) return command.getDescription();
    return lumo::i18n::translateW(command.getName().c_str());
}

// What the current list shows for an action: its command's text, or the
// name itself when no command of that name is registered.
std::u16string actionText(const std::u16string& action) {
    const std::shared_ptr<lumo::zaf::KeyCommand> command = lumo::zaf::KeyCommand::find(action);
    return command ? commandDisplayText(*command) : action;
}

bool hasValidSelection(lumo::zaf::ListBox& list) {
    const std::int32_t selected = list.getGroup().getSelectedIndex();
    // Treats -1 (nothing selected) and any index at or past the item count as no selection.
    return selected >= 0 && static_cast<std::size_t>(selected) < list.getItemCount();
}

}  // namespace

KeyMapConfigPanel::KeyMapConfigPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
    : Panel(parent, std::move(id), std::move(styleClass)), savedBindings_(lumo::zaf::KeyBindings::getCurrent()) {
    auto* current = makeShown<lumo::zaf::Panel>(this, "current-panel", "tov-config-keymap-current-panel");
    auto* titles = makeShown<lumo::zaf::Panel>(current, "current-list-title", "");
    commandTitle_ = makeShownRef<lumo::zaf::RadioButton>(titles, "current-list-title-command");
    keyTitle_ = makeShownRef<lumo::zaf::RadioButton>(titles, "current-list-title-key");
    currentList_ = makeShownRef<lumo::zaf::ListBox>(current, "current-list-box", "tov-config-keymap-current-list-box");
    auto* currentFooter = makeShown<lumo::zaf::Panel>(current, "current-footer", "");
    removeButton_ = makeShownRef<lumo::zaf::PushButton>(currentFooter, "current-button-remove");
    removeButton_->setText(lumo::i18n::translate("Remove"));

    auto* addition = makeShown<lumo::zaf::Panel>(this, "addition-panel", "tov-config-keymap-addition-panel");
    auto* body = makeShown<lumo::zaf::Panel>(addition, "addition-body", "tov-config-keymap-addition-body");
    auto* commandColumn = makeShown<lumo::zaf::Panel>(body, "addition-command", "");
    makeShown<lumo::zaf::TextLabel>(commandColumn, "addition-command-title", "")
        ->setText(lumo::i18n::translate("Choice Command:"));
    commandList_ = makeShownRef<lumo::zaf::ListBox>(commandColumn, "addition-command-list");
    auto* keyColumn = makeShown<lumo::zaf::Panel>(body, "addition-key", "");
    makeShown<lumo::zaf::TextLabel>(keyColumn, "addition-key-title", "")->setText(lumo::i18n::translate("Choice Key:"));
    keyList_ = makeShownRef<lumo::zaf::ListBox>(keyColumn, "addition-key-list");
    auto* modifiers = makeShown<lumo::zaf::Panel>(body, "addition-modifier", "");
    ctrlToggle_ = makeShownRef<lumo::zaf::ToggleButton>(modifiers, "addition-modifier-ctrl");
    ctrlToggle_->setText(u"Ctrl");
    shiftToggle_ = makeShownRef<lumo::zaf::ToggleButton>(modifiers, "addition-modifier-shift");
    shiftToggle_->setText(u"Shift");
    pressToggle_ = makeShownRef<lumo::zaf::ToggleButton>(modifiers, "addition-modifier-press");
    pressToggle_->setText(lumo::i18n::translate("Action on key down"));
    auto* additionFooter = makeShown<lumo::zaf::Panel>(addition, "addition-footer", "");
    addButton_ = makeShownRef<lumo::zaf::PushButton>(additionFooter, "addition-button-add");
    addButton_->setText(lumo::i18n::translate("Add"));

    // The two column titles form a radio group, and its selected index picks the sort order in
    // stateChanged.
    sortGroup_ = std::make_shared<lumo::zaf::ButtonGroup>();
    currentList_->addChangeListener(this);
    commandList_->addChangeListener(this);
    keyList_->addChangeListener(this);
    sortGroup_->addChangeListener(this);
    commandTitle_->getModel().addActionListener(this);
    keyTitle_->getModel().addActionListener(this);
    // Remove and Add start disabled until stateChanged sees the selections each one needs.
    for (const auto& [button, command] : {std::pair{removeButton_.get(), kCommandRemove},
                                          std::pair{addButton_.get(), kCommandAdd}}) {
        button->getModel().setActionCommand(command, 0, 0);
        button->getModel().addActionListener(this);
        button->getModel().setEnabled(false);
    }
    // New bindings act on key down unless the player clears this toggle.
    pressToggle_->getModel().setSelected(true);

    sortGroup_->insertButton(0, commandTitle_.get());
    sortGroup_->insertButton(1, keyTitle_.get());
    // Index 0 is the command title, which matches the action order set below.
    sortGroup_->selectIndex(0);

    // Each list is filled together with its side vector, so list index i names commands_[i] and
    // keyCodes_[i].
    fillCommandList();
    fillKeyList();
    // The constructor asks for no relayout, while sort changes from the titles pass true.
    setSortMode(kSortByAction, false);
}

KeyMapConfigPanel::~KeyMapConfigPanel() {
    // The widgets go while this panel can still hear them, so nothing they
    // report on the way out is left queued for a listener already gone.
    currentList_ = {};
    commandList_ = {};
    keyList_ = {};
    ctrlToggle_ = {};
    shiftToggle_ = {};
    pressToggle_ = {};
    removeButton_ = {};
    addButton_ = {};
    sortGroup_.reset();
    commandTitle_ = {};
    keyTitle_ = {};
    while (getChildCount() > 0) removeChild(getChild(getChildCount() - 1));
}

bool KeyMapConfigPanel::rowLess(std::int32_t sortMode, const Row& a, const Row& b) {
    // Action order compares the names as sequences of UTF-16 code units.
    if (sortMode == kSortByAction) return a.action < b.action;
    // Key order compares key code, then modifiers, then onPress, with false before true. Two
    // bindings on the same key and modifiers put the key-up one first.
    return std::tuple{static_cast<std::uint32_t>(a.stroke.keyCode), a.stroke.modifiers, a.stroke.onPress} <
           std::tuple{static_cast<std::uint32_t>(b.stroke.keyCode), b.stroke.modifiers, b.stroke.onPress};
}

void KeyMapConfigPanel::fillCommandList() {
    for (const std::u16string& action : lumo::zaf::KeyBindings::getCurrent().getActionNames()) {
        std::shared_ptr<lumo::zaf::KeyCommand> command = lumo::zaf::KeyCommand::getOrCreate(action);
        // The text is added to the list in the same step the command is pushed, keeping both at
        // the same index.
        commandList_->addItem(commandDisplayText(*command));
        commands_.push_back(std::move(command));
    }
}

void KeyMapConfigPanel::fillKeyList() {
    for (std::int32_t code = 0; code < lumo::core::kKeyCodeCount; ++code) {
        const char* name = lumo::core::getKeyName(code);
        // Codes with no name are left out. If codes 0 and 1 had no name, list index 0 would map to
        // code 2.
        if (!name) continue;
        keyList_->addItem(lumo::text::stringToWString(name, lumo::text::kCodePageAnsi));
        keyCodes_.push_back(code);
    }
}

void KeyMapConfigPanel::refresh(bool relayout) {
    rows_.clear();
    // rows_ is rebuilt from scratch from the current bindings on every refresh.
    for (auto& [action, stroke] : lumo::zaf::KeyBindings::getCurrent().getAllBindings())
        rows_.push_back(Row{std::move(action), stroke});
    // Only key-stroke order sorts here. The stable sort keeps equal strokes in the order
    // getAllBindings gives.
    if (sortMode_ == kSortByKeyStroke)
        std::stable_sort(rows_.begin(), rows_.end(),
                         [](const Row& a, const Row& b) { return rowLess(kSortByKeyStroke, a, b); });
    currentList_->removeAllItems();
    // Each row is appended at the list's current end, so list index and rows_ index stay equal.
    for (const Row& row : rows_)
        currentList_->addItemTwoColumns(currentList_->getItemCount(), actionText(row.action), row.stroke.toWString(),
                                        false);
    if (relayout) currentList_->relayoutItems();
}

void KeyMapConfigPanel::setSortMode(std::int32_t mode, bool relayout) {
    sortMode_ = mode;
    refresh(relayout);
    // The sorted column's title gets "(Sort)", and the other title loses it.
    commandTitle_->setText(lumo::i18n::translate(mode == kSortByAction ? "Command (Sort)" : "Command"));
    keyTitle_->setText(lumo::i18n::translate(mode == kSortByKeyStroke ? "Key stroke (Sort)" : "Key stroke"));
    // The titles take the widths of their new captions.
    if (relayout) {
        auto* titles = static_cast<lumo::zaf::UIComponent*>(commandTitle_->getParent());
        titles->invalidate();
        titles->packWithin(titles->getAvailableSize());
    }
    commandTitle_->invalidate();
    keyTitle_->invalidate();
}

// Revert and reset each replace the whole current binding set. The window then calls reload, which
// rebuilds the rows from that set.
void KeyMapConfigPanel::revert() { lumo::zaf::KeyBindings::setCurrent(savedBindings_); }

void KeyMapConfigPanel::resetToDefault() { lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings::getDefault()); }

void KeyMapConfigPanel::reload() { refresh(true); }

void KeyMapConfigPanel::actionPerformed(const lumo::core::ActionEvent& event) {
    if (event.value1 == kCommandRemove) removeSelected();
    else if (event.value1 == kCommandAdd) addSelected();
}

void KeyMapConfigPanel::removeSelected() {
    const std::int32_t selected = currentList_->getGroup().getSelectedIndex();
    // With nothing selected (-1), or an index past rows_ or the list, Remove does nothing.
    if (selected < 0) return;
    const auto index = static_cast<std::size_t>(selected);
    if (index >= rows_.size() || index >= currentList_->getItemCount()) return;
    // If KeyBindings does not remove the binding, the row stays as it was.
    if (!lumo::zaf::KeyBindings::getCurrent().removeBinding(rows_[index].action, rows_[index].stroke)) return;
    rows_.erase(rows_.begin() + selected);
    // rows_ and the list shrink at the same index, keeping them aligned.
    currentList_->removeItem(index, true);
}

void KeyMapConfigPanel::addSelected() {
    if (!hasValidSelection(*commandList_) || !hasValidSelection(*keyList_)) return;
    const auto commandIndex = static_cast<std::size_t>(commandList_->getGroup().getSelectedIndex());
    const std::int32_t keyIndex = keyList_->getGroup().getSelectedIndex();
    // commands_ and the list share indices, so the command list's selection picks the action.
    if (commandIndex >= commands_.size() || !commands_[commandIndex]) return;
    const std::u16string& action = commands_[commandIndex]->getName();
    if (action.empty()) return;
    // The key code is looked up again from the item's text, converted back to the ANSI code page
    // fillKeyList converted it from.
    const std::int32_t code = lumo::core::findKeyCodeByName(
        toMultiByte(keyList_->getItemText(keyIndex), lumo::text::kCodePageAnsi));
    if (code < 0) return;
    lumo::zaf::KeyStroke stroke;
    stroke.keyCode = code;
    // The flags are OR-ed, so with both toggles on the stroke carries kCtrl | kShift.
    stroke.modifiers = (ctrlToggle_->getModel().isSelected() ? lumo::zaf::KeyStroke::kCtrl : 0) |
                       (shiftToggle_->getModel().isSelected() ? lumo::zaf::KeyStroke::kShift : 0);
    stroke.onPress = pressToggle_->getModel().isSelected();
    // When KeyBindings adds no binding, the lists and toggles stay untouched.
    if (!lumo::zaf::KeyBindings::getCurrent().addBinding(action, stroke)) return;

    Row row{action, stroke};
    // The row goes before the first row not less than it in the current order. In key order, a new
    // binding on code 66 lands between rows on codes 65 and 67.
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), row, [this](const Row& a, const Row& b) {
        return rowLess(sortMode_, a, b);
    });
    const auto index = static_cast<std::size_t>(at - rows_.begin());
    rows_.insert(at, std::move(row));
    currentList_->addItemTwoColumns(index, actionText(action), stroke.toWString(), true);
    // The new row is selected, so the player sees where it was placed.
    currentList_->setSelectedIndex(static_cast<std::int32_t>(index));
    // Key, Ctrl and Shift are cleared and key-down is set again. The command stays selected for
    // the next binding.
    resetAdditionControls();
}

void KeyMapConfigPanel::resetAdditionControls() {
    keyList_->getGroup().clearSelection();
    ctrlToggle_->getModel().setSelected(false);
    shiftToggle_->getModel().setSelected(false);
    pressToggle_->getModel().setSelected(true);
}

template <class Matches>
void KeyMapConfigPanel::scrollToFirst(Matches matches) {
    const auto found = std::find_if(rows_.begin(), rows_.end(), matches);
    // Only the first match is brought into view. With no match, the list stays where it is.
    if (found != rows_.end()) currentList_->ensureIndexVisible(static_cast<std::int32_t>(found - rows_.begin()), true);
}

void KeyMapConfigPanel::stateChanged(const lumo::core::ChangeEvent& event) {
    const void* list = event.source;
    // Any change on the current list enables Remove exactly when a valid row is selected.
    if (list == currentList_.get()) removeButton_->getModel().setEnabled(hasValidSelection(*currentList_));
    const bool selectionChanged = event.changed == lumo::zaf::ListBox::kSelectionEvent;
    if ((list == keyList_.get() || list == commandList_.get()) && selectionChanged)
        addButton_->getModel().setEnabled(hasValidSelection(*commandList_) && hasValidSelection(*keyList_));
    // Picking a key while in key order scrolls to that key's first binding.
    if (list == keyList_.get() && selectionChanged && sortMode_ == kSortByKeyStroke && hasValidSelection(*keyList_)) {
        const auto key = static_cast<std::size_t>(keyList_->getGroup().getSelectedIndex());
        if (key < keyCodes_.size()) {
            const std::int32_t code = keyCodes_[key];
            scrollToFirst([code](const Row& row) { return row.stroke.keyCode == code; });
        }
    }
    // Picking a command while in action order scrolls to that command's first binding.
    if (list == commandList_.get() && selectionChanged && sortMode_ == kSortByAction &&
        hasValidSelection(*commandList_)) {
        const auto command = static_cast<std::size_t>(commandList_->getGroup().getSelectedIndex());
        if (command < commands_.size() && commands_[command]) {
            const std::u16string& name = commands_[command]->getName();
            scrollToFirst([&name](const Row& row) { return row.action == name; });
        }
    }
    // Index 0, the command title, sorts by action. Any other index sorts by key stroke.
    if (list == sortGroup_.get())
        setSortMode(sortGroup_->getSelectedIndex() != 0 ? kSortByKeyStroke : kSortByAction, true);
}

}  // namespace tov
