#pragma once
// A vertical list of items with one selection and a vertical scroll bar.
// Every item is a radio button in a button group, so its looks, hover and
// selection come from the buttons; the group reports to the list's change
// listeners with the list box as source: what 1 with the selected index,
// what 2 with the hovered index. The list adds the report the group leaves
// out: -1 once the item last reported is neither hovered nor focused. The items live in a content
// panel that the scroll bar moves up and down; the list's layout from the
// style places the panel and the bar, and the panel's layout stacks the
// items. The scroll range is the height the items take at the width the
// panel is given. One wheel notch scrolls three unit steps, the unit step
// being the first item's height.

#include <cstdint>
#include <string>

#include "platform/core/ActionListener.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/widgets/ButtonGroup.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/Scrollbar.h"

namespace lumo::zaf {

class ListBox : public UIComponentWithBG,
                public core::ChangeListener,
                public imagecompo::RoutedMouseEventListener {
public:
    static constexpr const char* kTypeName = "ListBox";
    static constexpr std::int32_t kSelectionEvent = 1;
    static constexpr std::int32_t kRolloverEvent = 2;

    ListBox(imagecompo::Component* parent, std::string id, std::string styleClass);
    ~ListBox() override;

    void addChangeListener(core::ChangeListener* listener) { group_.addChangeListener(listener); }
    // Appends without re-stacking or resizing; relayoutItems does both.
    void addItem(const std::u16string& text);
    // An index past the end appends.
    // Makes a button of the content panel an item at the index (past the end
    // appends).
    void insertItem(std::size_t index, AbstractButton* button);
    void addItemTwoColumns(std::size_t index, const std::u16string& text1, const std::u16string& text2,
                           bool relayout);
    // Takes the item out of the list and the content panel; nothing past
    // the end. The group moves its selection as it does for any removal.
    void removeItem(std::size_t index, bool relayout);
    // Every item, then the list is scrolled back to the top.
    void removeAllItems();
    std::u16string getItemText(std::int32_t index) const;
    std::size_t getItemCount() const { return group_.getButtonCount(); }
    // Selects the item (the group reports it once the change is delivered)
    // and scrolls it into view.
    void setSelectedIndex(std::int32_t index);
    void ensureIndexVisible(std::int32_t index, bool force);
    void relayoutItems();
    void updateScroll();

    Panel& getContent() { return *content_; }
    Scrollbar& getScrollbar() { return *scrollbar_; }
    ButtonGroup& getGroup() { return group_; }

    void onSizeChanged() override { updateScroll(); }
    void stateChanged(const core::ChangeEvent& event) override;
    void mouseWheel(imagecompo::RoutedMouseEventArgs& args) override;

private:
    RadioButton* newItem();
    void fitContentHeight();

    imagecompo::ComponentRef<Panel> content_;
    imagecompo::ComponentRef<Scrollbar> scrollbar_;
    ButtonGroup group_;
};

// Scrolls a track by three unit steps per wheel notch (120), against the
// wheel's direction; the other way on an inverted track.
void scrollTrackByWheel(ScrollTrack& track, std::int32_t wheelDelta);

}  // namespace lumo::zaf
