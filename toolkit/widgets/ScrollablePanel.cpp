/*
 * Keeps two scroll bars and a content component in step: updateScroll copies the content's bounds
 * and the window's size into the bars' ranges and visible amounts, and each value change a bar
 * reports moves the content back by that value. The bars themselves are the source stateChanged
 * tests, because each bar makes itself its track's owner. The content is held as a raw pointer and
 * dropped when its subtree leaves the tree.
 */
#include "toolkit/widgets/ScrollablePanel.h"

#include <memory>
#include <utility>

#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/layout/ScrollableLayout.h"
#include "toolkit/widgets/ChildRef.h"
#include "toolkit/widgets/ListBox.h"

namespace lumo::zaf {
namespace {

// The bar's range from the content's extent along one axis, its visible
// amount from the window's, keeping the value where it still fits.
void follow(Scrollbar& bar, std::int32_t contentStart, std::int32_t contentLength, std::int32_t visible) {
    ScrollTrack& track = bar.getTrack();
    // The value is read before the range changes and set again afterwards, because the range
    // setters only store; setValue then restores the track's invariants. Example: content 0..1000
    // in a 300 high window gives maximum 1000, visible 300, and a value of 800 is cut to 700.
    const std::int32_t value = track.getValue();
    bar.setMinimum(contentStart);
    bar.setMaximum(saturateToInt32(std::int64_t{contentStart} + contentLength));
    bar.setVisibleAmount(visible);
    track.setValue(value, true);
}

}  // namespace

ScrollablePanel::ScrollablePanel(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    setFocusable(true);
    setVisible(true);
    addRoutedMouseListener(imagecompo::kMouseWheelList, this);
    // A layout the style already supplied is kept.
    if (!getLayout()) setLayout(std::make_shared<ScrollableLayout>());
    window_ = makeChildRef<Panel>(this, "", "-zaf-scrollablepanel-window");
    vertical_ = makeChildRef<Scrollbar>(this, "", "-zaf-scrollablepanel-vscroll", true);
    horizontal_ = makeChildRef<Scrollbar>(this, "", "-zaf-scrollablepanel-hscroll", false);
    vertical_->getTrack().addChangeListener(this);
    horizontal_->getTrack().addChangeListener(this);
}

ScrollablePanel::~ScrollablePanel() {
    vertical_->getTrack().removeChangeListener(this);
    horizontal_->getTrack().removeChangeListener(this);
}

void ScrollablePanel::onDescendantRemoved(imagecompo::Component* descendant) {
    UIComponentWithBG::onDescendantRemoved(descendant);
    // The content is not ours to keep alive; forget it when it leaves.
    if (content_ && descendant && descendant->isAncestorOf(content_)) content_ = nullptr;
}

void ScrollablePanel::moveContent() {
    if (content_)
        content_->setPosition(saturateToInt32(-std::int64_t{horizontal_->getTrack().getValue()}),
                              saturateToInt32(-std::int64_t{vertical_->getTrack().getValue()}));
}

void ScrollablePanel::updateScroll() {
    if (!content_) return;
    const Rect& c = content_->getBounds();
    const Rect& w = window_->getBounds();
    follow(*vertical_, c.y, c.height, w.height);
    follow(*horizontal_, c.x, c.width, w.width);
    moveContent();
    vertical_->getTrack().setUnitStep(kUnitStep);
    horizontal_->getTrack().setUnitStep(kUnitStep);
}

void ScrollablePanel::stateChanged(const core::ChangeEvent& event) {
    if ((event.source == vertical_.get() || event.source == horizontal_.get()) &&
        event.changed == SliderBase::kValueChanged)
        moveContent();
}

void ScrollablePanel::mouseWheel(imagecompo::RoutedMouseEventArgs& args) {
    // Only the vertical bar follows the wheel, whatever the content's width.
    scrollTrackByWheel(vertical_->getTrack(), args.event.wheelDelta);
    args.handled = true;
}

}  // namespace lumo::zaf
