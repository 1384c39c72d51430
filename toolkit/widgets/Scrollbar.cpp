/*
 * Builds the bar's three children and turns arrow presses, delivered by two button repeaters, into
 * scrolls of the track by its unit step. The range setters forward to the track and then decide
 * again whether the arrows and thumb are enabled.
 */
#include "toolkit/widgets/Scrollbar.h"

#include <algorithm>
#include <utility>

#include "toolkit/widgets/ChildRef.h"

namespace lumo::zaf {
Scrollbar::Scrollbar(imagecompo::Component* parent, std::string id, std::string styleClass, bool vertical)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    setFocusable(true);
    setVisible(true);
    first_ = makeChildRef<PushButton>(this, "", vertical ? "-zaf-v-scrollbar-up" : "-zaf-h-scrollbar-up");
    first_->setFocusable(false);
    track_ = makeChildRef<ScrollTrack>(this, "", vertical ? "-zaf-v-scrollbar-track" : "-zaf-h-scrollbar-track");
    track_->setOwner(this);
    // Keys given to the bar reach the track.
    setFocusChild(track_.get());
    second_ = makeChildRef<PushButton>(this, "", vertical ? "-zaf-v-scrollbar-down" : "-zaf-h-scrollbar-down");
    second_->setFocusable(false);
    firstRepeater_.setButton(first_.get());
    // The first value of each command tells the arrows apart in actionPerformed: 0 for the first,
    // 1 for the second.
    firstRepeater_.setActionCommand(0, 0, 0);
    firstRepeater_.addActionListener(this);
    secondRepeater_.setButton(second_.get());
    secondRepeater_.setActionCommand(1, 0, 0);
    secondRepeater_.addActionListener(this);
}

Scrollbar::~Scrollbar() {
    firstRepeater_.setButton(nullptr);
    secondRepeater_.setButton(nullptr);
}

void Scrollbar::rangeChanged() {
    track_->invalidate();
    if (autoEnable_)
        setArrowsEnabled(track_->getExtent() < std::int64_t{track_->getMaximum()} - track_->getMinimum());
}

void Scrollbar::setMinimum(std::int32_t v) {
    track_->setMinimum(v);
    rangeChanged();
}

void Scrollbar::setMaximum(std::int32_t v) {
    track_->setMaximum(v);
    rangeChanged();
}

void Scrollbar::setVisibleAmount(std::int32_t v) {
    track_->setExtent(v);
    // Example: a visible amount of 300 gives a block step of 299; 0 or 1 gives 1.
    track_->setBlockStep(std::max(v, 2) - 1);
    rangeChanged();
}

void Scrollbar::setArrowsEnabled(bool enabled) {
    track_->getThumbModel().setEnabled(enabled);
    first_->getModel().setEnabled(enabled);
    second_->getModel().setEnabled(enabled);
}

void Scrollbar::actionPerformed(const core::ActionEvent& event) {
    if (event.value1 != 0 && event.value1 != 1) return;
    // The second arrow moves forward unless the track is inverted, which swaps the two; scrollTo
    // animates when smooth scrolling is on. Example: unit 10, value 50, first arrow on a plain
    // track asks for 40.
    const bool forward = (event.value1 == 1) != track_->isInverted();
    const std::int64_t unit = track_->getUnitStep();
    track_->scrollTo(saturateToInt32(track_->getValue() + (forward ? unit : -unit)));
}

}  // namespace lumo::zaf
