/*
 * Keeps the label and the button as counted children and opens the popup on the button's action.
 * openPopup builds a ListBox under the root from items_, through itemFactory_ or as plain text,
 * and subscribes to its change and press events. stateChanged turns a pick into setSelectedIndex
 * plus closePopup, and forwards rollover. dropPopup undoes every subscription and detaches the
 * list; closePopup adds the closed event.
 */
#include "toolkit/widgets/DropDownList.h"

#include <algorithm>
#include <utility>

#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/widgets/ChildRef.h"

namespace lumo::zaf {

DropDownList::DropDownList(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    setFocusable(true);
    setVisible(true);
    // The member references sit beside the parent's own, so label_ and button_ stay valid while
    // this widget lives.
    label_ = makeChildRef<TextLabel>(this, "", "-zaf-dropdownlist-selected-text");
    button_ = makeChildRef<PushButton>(this, "", "-zaf-dropdownlist-button");
    // actionPerformed ignores the event, so any action from this button opens the popup.
    button_->getModel().setActionCommand(1, 0, 0);
    button_->getModel().addActionListener(this);
}

// Its listeners may be gone already: the list leaves without a word.
DropDownList::~DropDownList() { dropPopup(); }

std::size_t DropDownList::findItem(const std::u16string& text) const {
    // Example: items {a, b} and text c give 2, the item count.
    return static_cast<std::size_t>(std::find(items_.begin(), items_.end(), text) - items_.begin());
}

std::u16string DropDownList::getItemText(std::int32_t index) const {
    // Out-of-range indices give empty text, including the initial selected_ of 0 when there are no
    // items.
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
    return items_[static_cast<std::size_t>(index)];
}

void DropDownList::addChangeListener(core::ChangeListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void DropDownList::post(std::int32_t what, std::int32_t value) {
    listeners_.fireStateChanged(core::ChangeEvent{this, 0, what, value});
}

void DropDownList::setSelectedIndex(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
    // The label is updated before selected_ and the event, so listeners read the new text.
    label_->setText(items_[static_cast<std::size_t>(index)]);
    selected_ = index;
    post(kSelectionChanged, index);
}

void DropDownList::actionPerformed(const core::ActionEvent&) { openPopup(); }

void DropDownList::openPopup() {
    // The popup becomes a child of the topmost ancestor.
    imagecompo::Component* root = this;
    while (root->getParent()) root = root->getParent();
    // A list still open is replaced.
    closePopup();
    // Example: id size and style class small give the id size--small--dropbox.
    popup_ = makeChildRef<ListBox>(root, getId() + "--" + getStyleClass() + "--dropbox", "-zaf-dropdownlist-listbox");
    ListBox& list = *popup_;
    for (const std::u16string& text : items_) {
        // A factory result of null leaves that text out of the list.
        if (!itemFactory_) {
            list.addItem(text);
        } else if (AbstractButton* button = itemFactory_(list.getContent(), text)) {
            list.insertItem(list.getItemCount(), button);
        }
    }
    list.relayoutItems();
    // Set before this widget subscribes, so it does not come back as a pick.
    if (selected_ >= 0 && static_cast<std::size_t>(selected_) < list.getItemCount()) list.setSelectedIndex(selected_);
    // Below this widget, left edges aligned, in the root's coordinates.
    const imagecompo::Point corner = convertPointFromRoot(0, 0);
    const Rect& b = getBounds();
    // Example: bounds (10, 40, w, 20) and corner (-5, -100) place the list at (15, 160).
    list.setPosition(saturateToInt32(std::int64_t{b.x} - corner.x),
                     saturateToInt32(std::int64_t{b.y} + b.height - corner.y));
    list.requestFocus();
    // Focus, mouse capture and the two press listeners below let pressOnPopup see presses while
    // the list is open.
    list.captureMouse(&list, false);
    list.addChangeListener(this);
    list.addRoutedMouseListener(imagecompo::kMouseLeftButtonDownList, this);
    list.addRoutedMouseListener(imagecompo::kMouseRightButtonDownList, this);
    post(kPopupChanged, 1);
}

void DropDownList::closePopup() {
    // Posts only when a list was open, so closing twice posts one closed event.
    if (dropPopup()) post(kPopupChanged, 0);
}

bool DropDownList::dropPopup() {
    if (!popup_) return false;
    // popup_ is cleared before the teardown, so a call that reenters sees no popup; the local
    // reference keeps the list alive until return.
    const imagecompo::ComponentRef<ListBox> list = std::exchange(popup_, {});
    if (list->isVisible()) {
        list->invalidateExtent();
        list->setVisible(false);
    }
    list->releaseFocus();
    list->releaseMouseCapture(list.get());
    list->removeRoutedMouseListener(imagecompo::kMouseLeftButtonDownList, this);
    list->removeRoutedMouseListener(imagecompo::kMouseRightButtonDownList, this);
    // Removing from the parent drops the tree's reference; the local one is released when the
    // function returns.
    if (imagecompo::Component* parent = list->getParent()) parent->removeChild(list.get());
    return true;
}

void DropDownList::stateChanged(const core::ChangeEvent& event) {
    // Events from a list already closed or replaced are ignored.
    if (!popup_ || event.source != popup_.get()) return;
    if (event.changed == ListBox::kSelectionEvent) {
        // Picking the item already selected leaves the list open.
        if (event.newValue == selected_) return;
        setSelectedIndex(event.newValue);
        closePopup();
    } else if (event.changed == ListBox::kRolloverEvent) {
        post(kRolloverChanged, event.newValue);
    }
}

void DropDownList::pressOnPopup(imagecompo::RoutedMouseEventArgs& args) {
    if (!popup_ || args.current != popup_.get()) return;
    closePopup();
    // Marked handled so the press goes no further.
    args.handled = true;
}

void DropDownList::mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) { pressOnPopup(args); }

void DropDownList::mouseRightButtonDown(imagecompo::RoutedMouseEventArgs& args) { pressOnPopup(args); }

}  // namespace lumo::zaf
