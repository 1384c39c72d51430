#pragma once
// A compact choice: the selected item's text beside a button. The button
// opens a list box of the items under the root of the tree, hanging below
// the widget, focused and capturing the mouse; picking another item selects
// it and closes the list, and a press outside the list (or on its
// background) closes it without a pick.
//
// Change events to the listeners (source the drop-down list):
//   what 1, the new selected index (also when it did not change);
//   what 2, the item the pointer or the focus moved to in the open list;
//   what 16, 1 when the list opened and 0 when it closed.
// The widget itself never takes the focus; its button does.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ActionListener.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/ListBox.h"
#include "toolkit/widgets/TextLabel.h"

namespace lumo::zaf {

class DropDownList : public UIComponentWithBG,
                     public core::ActionListener,
                     public core::ChangeListener,
                     public imagecompo::RoutedMouseEventListener {
public:
    static constexpr const char* kTypeName = "DropDownList";
    static constexpr std::int32_t kSelectionChanged = 1;
    static constexpr std::int32_t kRolloverChanged = 2;
    static constexpr std::int32_t kPopupChanged = 16;

    // Makes one item of the open list: a new button whose parent, the list's
    // content panel, holds the only reference to it.
    using ItemFactory = std::function<AbstractButton*(Panel& content, const std::u16string& text)>;

    DropDownList(imagecompo::Component* parent, std::string id, std::string styleClass);
    ~DropDownList() override;

    // An open list shows the items as they were when it opened.
    void addItem(std::u16string text) { items_.push_back(std::move(text)); }
    // The index of the first item equal to text, or the item count.
    std::size_t findItem(const std::u16string& text) const;
    std::u16string getItemText(std::int32_t index) const;
    std::size_t getItemCount() const { return items_.size(); }
    // Ignored outside the items.
    void setSelectedIndex(std::int32_t index);
    std::int32_t getSelectedIndex() const { return selected_; }
    std::u16string getSelectedText() const { return getItemText(selected_); }
    void addChangeListener(core::ChangeListener* listener);
    void setItemFactory(ItemFactory factory) { itemFactory_ = std::move(factory); }

    void openPopup();
    void closePopup();
    ListBox* getPopup() const { return popup_.get(); }
    PushButton& getButton() { return *button_; }
    TextLabel& getSelectedTextLabel() { return *label_; }

    bool key(const imagecompo::KeyEvent&) override { return false; }
    void actionPerformed(const core::ActionEvent& event) override;
    void stateChanged(const core::ChangeEvent& event) override;
    void mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseRightButtonDown(imagecompo::RoutedMouseEventArgs& args) override;

private:
    void post(std::int32_t what, std::int32_t value);
    // Closes the popup without telling anybody; false when none was open.
    bool dropPopup();
    void pressOnPopup(imagecompo::RoutedMouseEventArgs& args);

    imagecompo::ComponentRef<TextLabel> label_;
    imagecompo::ComponentRef<PushButton> button_;
    imagecompo::ComponentRef<ListBox> popup_;
    std::vector<std::u16string> items_;
    std::int32_t selected_ = 0;
    core::ChangeListenerVector listeners_;
    ItemFactory itemFactory_;
};

}  // namespace lumo::zaf
