#pragma once
// The settings window's key page: every current binding (action and key
// stroke) in a list that sorts by action or by key stroke through its two
// column titles, Remove for the chosen row, and an addition area where the
// player picks an action, a key, Ctrl, Shift and whether the action fires
// on the key's press or its release, then adds the binding.
//
// The page edits the process-wide current bindings in place, so every edit
// counts from the next key; the window's Cancel puts back the bindings found
// when the page was built, Reset Tab the defaults. The bindings reach the
// settings store only when the game ends normally.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/config/ConfigPanel.h"
#include "platform/core/ActionListener.h"
#include "screen/compo/ComponentRef.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/keys/KeyCommand.h"
#include "toolkit/widgets/ButtonGroup.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/ListBox.h"
#include "toolkit/widgets/Panel.h"

namespace tov {

class KeyMapConfigPanel : public lumo::zaf::Panel,
                          public lumo::core::ActionListener,
                          public lumo::core::ChangeListener,
                          public ConfigPanel {
public:
    // The action commands of Remove and Add.
    static constexpr std::int32_t kCommandRemove = 1;
    static constexpr std::int32_t kCommandAdd = 2;
    // How the list is sorted.
    static constexpr std::int32_t kSortByAction = 0;
    static constexpr std::int32_t kSortByKeyStroke = 1;

    struct Row {
        std::u16string action;
        lumo::zaf::KeyStroke stroke;
    };

    KeyMapConfigPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);
    ~KeyMapConfigPanel() override;

    void revert() override;
    void resetToDefault() override;
    void reload() override;

    void actionPerformed(const lumo::core::ActionEvent& event) override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;

    lumo::zaf::ListBox& getCurrentList() const { return *currentList_; }
    lumo::zaf::ListBox& getCommandList() const { return *commandList_; }
    lumo::zaf::ListBox& getKeyList() const { return *keyList_; }
    lumo::zaf::ToggleButton& getCtrlToggle() const { return *ctrlToggle_; }
    lumo::zaf::ToggleButton& getShiftToggle() const { return *shiftToggle_; }
    lumo::zaf::ToggleButton& getPressToggle() const { return *pressToggle_; }
    lumo::zaf::PushButton& getRemoveButton() const { return *removeButton_; }
    lumo::zaf::PushButton& getAddButton() const { return *addButton_; }
    lumo::zaf::RadioButton& getCommandTitle() const { return *commandTitle_; }
    lumo::zaf::RadioButton& getKeyTitle() const { return *keyTitle_; }
    lumo::zaf::ButtonGroup& getSortGroup() const { return *sortGroup_; }
    // One per line of the current list, in its order.
    const std::vector<Row>& getRows() const { return rows_; }
    // One per line of the action list.
    const std::vector<std::shared_ptr<lumo::zaf::KeyCommand>>& getCommands() const { return commands_; }
    // The key code of each line of the key list.
    const std::vector<std::int32_t>& getKeyCodes() const { return keyCodes_; }
    std::int32_t getSortMode() const { return sortMode_; }

    // Whether a comes strictly before b in that sort mode: by action, the
    // names code unit by code unit; by key stroke, the key code, then the
    // modifier bits, then the release before the press.
    static bool rowLess(std::int32_t sortMode, const Row& a, const Row& b);

private:
    void fillCommandList();
    void fillKeyList();
    void refresh(bool relayout);
    void setSortMode(std::int32_t mode, bool relayout);
    void removeSelected();
    void addSelected();
    void resetAdditionControls();
    // Where the current list shows the first row matching, scrolled to.
    template <class Matches>
    void scrollToFirst(Matches matches);

    lumo::imagecompo::ComponentRef<lumo::zaf::ListBox> currentList_;
    lumo::imagecompo::ComponentRef<lumo::zaf::ListBox> commandList_;
    lumo::imagecompo::ComponentRef<lumo::zaf::ListBox> keyList_;
    lumo::imagecompo::ComponentRef<lumo::zaf::ToggleButton> ctrlToggle_;
    lumo::imagecompo::ComponentRef<lumo::zaf::ToggleButton> shiftToggle_;
    lumo::imagecompo::ComponentRef<lumo::zaf::ToggleButton> pressToggle_;
    lumo::imagecompo::ComponentRef<lumo::zaf::PushButton> removeButton_;
    lumo::imagecompo::ComponentRef<lumo::zaf::PushButton> addButton_;
    std::shared_ptr<lumo::zaf::ButtonGroup> sortGroup_;
    lumo::imagecompo::ComponentRef<lumo::zaf::RadioButton> commandTitle_;
    lumo::imagecompo::ComponentRef<lumo::zaf::RadioButton> keyTitle_;
    std::vector<Row> rows_;
    std::vector<std::shared_ptr<lumo::zaf::KeyCommand>> commands_;
    std::vector<std::int32_t> keyCodes_;
    std::int32_t sortMode_ = kSortByAction;
    lumo::zaf::KeyBindings savedBindings_;
};

}  // namespace tov
