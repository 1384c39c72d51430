#include "toolkit/widgets/ListBox.h"

#include <utility>

#include "platform/core/MessageQueue.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/widgets/ChildRef.h"
#include "toolkit/widgets/TextLabel.h"

namespace lumo::zaf {

void scrollTrackByWheel(ScrollTrack& track, std::int32_t wheelDelta) {
    std::int64_t delta = std::int64_t{track.getUnitStep()} * wheelDelta * 3 / 120;
    if (track.isInverted()) delta = -delta;
    track.scrollTo(saturateToInt32(track.getValue() - delta));
}

ListBox::ListBox(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    setFocusable(true);
    setVisible(true);
    addRoutedMouseListener(imagecompo::kMouseWheelList, this);
    content_ = makeChildRef<Panel>(this, "", "-zaf-listbox-content");
    scrollbar_ = makeChildRef<Scrollbar>(this, "", "-zaf-listbox-vscroll", true);
    scrollbar_->getTrack().addChangeListener(this);
    group_.setEventSource(this);
    group_.setSelectionEventId(kSelectionEvent);
    group_.setRolloverEventId(kRolloverEvent);
    group_.setRolloverReported(true);
}

ListBox::~ListBox() {
    scrollbar_->getTrack().removeChangeListener(this);
    for (std::size_t i = 0; i < group_.getButtonCount(); ++i) group_.getButton(i)->getModel().removeChangeListener(this);
}

RadioButton* ListBox::newItem() {
    auto* button = new RadioButton(content_.get(), "", "-zaf-listbox-item-button");
    button->release();  // the content panel holds it, and the group next
    return button;
}

void ListBox::insertItem(std::size_t index, AbstractButton* button) {
    if (!button) return;
    button->getModel().addChangeListener(this);
    group_.insertButton(index, button);
}

void ListBox::addItem(const std::u16string& text) {
    RadioButton* button = newItem();
    button->setText(text);
    insertItem(group_.getButtonCount(), button);
}

void ListBox::addItemTwoColumns(std::size_t index, const std::u16string& text1, const std::u16string& text2,
                                bool relayout) {
    RadioButton* button = newItem();
    for (const auto& [text, styleClass] :
         {std::pair{&text1, "-zaf-listbox-item-text1"}, std::pair{&text2, "-zaf-listbox-item-text2"}}) {
        auto* label = new TextLabel(button, "", styleClass);
        label->setText(*text);
        label->release();
    }
    insertItem(index, button);
    if (relayout) relayoutItems();
}

void ListBox::removeItem(std::size_t index, bool relayout) {
    AbstractButton* button = group_.getButton(index);
    if (!button) return;
    // The group's reference may be the last one but the content panel's.
    const imagecompo::ComponentRef<AbstractButton> removed(button);
    button->getModel().removeChangeListener(this);
    group_.removeButton(index);
    content_->removeChild(button);
    if (relayout) relayoutItems();
}

void ListBox::removeAllItems() {
    while (group_.getButtonCount() > 0) removeItem(group_.getButtonCount() - 1, false);
    ScrollTrack& track = scrollbar_->getTrack();
    track.setValue(track.getMinimum(), true);
    content_->setPosition(content_->getX(), saturateToInt32(-std::int64_t{track.getValue()}));
}

std::u16string ListBox::getItemText(std::int32_t index) const {
    if (index < 0) return {};
    const AbstractButton* button = group_.getButton(static_cast<std::size_t>(index));
    return button ? button->getText() : std::u16string{};
}

void ListBox::setSelectedIndex(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= group_.getButtonCount()) return;
    ButtonModel& model = group_.getButton(static_cast<std::size_t>(index))->getModel();
    if (!model.isSelected()) model.setSelected(true);
    relayoutItems();
    ensureIndexVisible(index, false);
}

void ListBox::relayoutItems() {
    for (std::size_t i = 0; i < group_.getButtonCount(); ++i) {
        AbstractButton* item = group_.getButton(i);
        const auto depth = -static_cast<std::int32_t>(i);
        if (item->getDepth() != depth) item->setDepth(depth);
    }
    if (const Component* parent = getParent())
        packWithin(Size{parent->getBounds().width, parent->getBounds().height});
    updateScroll();
}

// The list's layout measures the content panel at the width its style gives
// (none, in the game's sheet, so that long texts cannot push the bar out)
// and only then widens it to the list. Items whose texts wrap onto a second
// line at the narrow width fit on one at the real width, so the height
// measured first would count lines no item shows and let the list scroll
// past its last item.
void ListBox::fitContentHeight() {
    const Rect& bounds = content_->getBounds();
    const Size available = content_->getAvailableSize();
    const std::int32_t height = content_->computeHeightFor(bounds.width, available);
    if (height != bounds.height) content_->setSize(available, Size{bounds.width, height});
}

void ListBox::updateScroll() {
    fitContentHeight();
    ScrollTrack& track = scrollbar_->getTrack();
    const std::int32_t value = track.getValue();
    const Rect& content = content_->getBounds();
    scrollbar_->setMinimum(content.y);
    scrollbar_->setMaximum(saturateToInt32(std::int64_t{content.y} + content.height));
    scrollbar_->setVisibleAmount(getBounds().height);
    track.setValue(value, true);
    content_->setPosition(content_->getX(), saturateToInt32(-std::int64_t{track.getValue()}));
    if (const AbstractButton* first = group_.getButton(0)) track.setUnitStep(first->getBounds().height);
}

void ListBox::ensureIndexVisible(std::int32_t index, bool force) {
    if (index < 0) return;
    const AbstractButton* item = group_.getButton(static_cast<std::size_t>(index));
    if (!item) return;
    ScrollTrack& track = scrollbar_->getTrack();
    const std::int64_t top = std::int64_t{item->getY()} + item->getBounds().y;
    const std::int64_t bottom = top + item->getBounds().height;
    const std::int64_t v = track.getValue(), e = track.getExtent();
    if (force || top < v) track.setValue(saturateToInt32(top), true);
    else if (bottom > v + e) track.setValue(saturateToInt32(bottom - e), true);
}

void ListBox::stateChanged(const core::ChangeEvent& event) {
    if (event.source == scrollbar_.get()) {
        if (event.changed == SliderBase::kValueChanged)
            content_->setPosition(content_->getX(), saturateToInt32(-std::int64_t{event.newValue}));
        return;
    }
    constexpr std::int32_t kHover = ButtonModel::kRollover | ButtonModel::kFocused;
    if (event.source == &group_) {
        // The check queued below: no other item took over in the meantime.
        const std::int32_t rollover = group_.getRolloverIndex();
        AbstractButton* item = rollover >= 0 ? group_.getButton(static_cast<std::size_t>(rollover)) : nullptr;
        if (rollover == event.newValue && item && !(item->getModel().getStateBits() & kHover))
            group_.setRolloverIndex(-1);
        return;
    }
    // An item's model: the pointer or the focus left the item last reported.
    // The item entered next reports its own change after this one, so the
    // decision waits behind it in the queue.
    if (!(event.changed & kHover) || (event.newValue & kHover)) return;
    const std::int32_t rollover = group_.getRolloverIndex();
    if (rollover >= 0 && group_.getButton(static_cast<std::size_t>(rollover)) == event.source)
        core::postMessage(new core::ChangeEventMessage(this, core::ChangeEvent{&group_, 0, 0, rollover}));
}

void ListBox::mouseWheel(imagecompo::RoutedMouseEventArgs& args) {
    scrollTrackByWheel(scrollbar_->getTrack(), args.event.wheelDelta);
    args.handled = true;
}

}  // namespace lumo::zaf
