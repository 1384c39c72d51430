// Revealing a text area's items one after another on the layer's own timer,
// the per-item waits, and the event that tells listeners the reveal ended.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/settings/MessageSpeed.h"
#include "platform/core/EventMessage.h"
#include "screen/textlayout/CharClassTable.h"
#include "screen/textlayout/LineBreakTables.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov::textarealayer {
namespace {

using lumo::textlayout::kClassIdeographicSpace;

// Controls (tabs, line feeds) and the ideographic space show without a wait.
bool waitsNothing(const Inline& item) {
    if (static_cast<std::uint32_t>(item.code) <= 31) return true;
    if (item.code == lumo::textlayout::kCodeObject) return item.breakClass == kClassIdeographicSpace;
    if (item.ruby) return false;
    return lumo::textlayout::CharClassTable::instance().getClass(static_cast<char32_t>(item.code)) ==
           kClassIdeographicSpace;
}

}  // namespace

void TextAreaLayer::showCharactersUpTo(std::uint32_t n) {
    n = static_cast<std::uint32_t>(std::min<std::size_t>(n, items_.size()));
    if (n <= shownCount_) return;
    for (std::uint32_t i = shownCount_; i < n; ++i) {
        Inline& item = *items_[i];
        if (!item.isShown()) {
            item.setShown(true);
            lumo::uniteRects(pendingDirty_, pendingDirty_, item.getBounds());
        }
        item.showRuby(pendingDirty_);
    }
    shownCount_ = n;
}

void TextAreaLayer::startReveal() {
    if (revealing_ == 1 || shownCount_ >= items_.size()) return;
    revealing_ = 1;
    revealPeriod_ = 0;
    revealStep();
}

void TextAreaLayer::stopTimer() {
    if (revealing_ == 0) return;
    if (isScheduled()) lumo::core::TimerTask::cancel(this);
    revealPeriod_ = 0;
    revealing_ = 0;
}

std::int32_t TextAreaLayer::scaledWait(std::uint32_t i) const {
    double wait = getCharWait(i);
    if (speedScaling_) {
        const double factor = speedFactor_ ? speedFactor_->getFactor() : 1.0;
        wait = std::floor(wait * factor + 0.5);
    }
    // A negative wait (or a factor that is no number) would stall the reveal
    // for weeks on the unsigned timer: such items show at once.
    if (!(wait > 0.0)) return 0;
    return wait >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                             : static_cast<std::int32_t>(wait);
}

void TextAreaLayer::revealStep() {
    if (revealing_ != 1) return;
    showCharactersUpTo(shownCount_ + 1);
    while (shownCount_ < items_.size()) {
        const std::int32_t wait = scaledWait(shownCount_);
        if (wait == 0) {
            showCharactersUpTo(shownCount_ + 1);
            continue;
        }
        if (wait != revealPeriod_) {
            // A run of equal waits keeps one fixed-rate schedule.
            if (isScheduled()) lumo::core::TimerTask::cancel(this);
            const auto ms = static_cast<std::uint32_t>(wait);
            lumo::core::TimerTask::scheduleAtFixedRate(this, ms, ms);
            revealPeriod_ = wait;
        }
        update();
        return;
    }
    stopTimer();
    postEvent(TextAreaLayerEvent{this, TextAreaLayerEvent::kRevealFinished, static_cast<std::uint32_t>(items_.size())});
    update();
}

std::int32_t TextAreaLayer::getCharWait(std::uint32_t i) const {
    if (i < items_.size() && waitsNothing(*items_[i])) return 0;
    // The last change at or before i; the table of a damaged record need not
    // be in order, so it is searched from the front.
    const auto after =
        std::find_if(waitTable_.begin(), waitTable_.end(), [i](const WaitChange& c) { return c.index > i; });
    return after == waitTable_.begin() ? charWait_ : std::prev(after)->wait;
}

void TextAreaLayer::setCharWait(std::int32_t ms) {
    const auto count = static_cast<std::uint32_t>(items_.size());
    if (waitTable_.empty()) waitTable_.push_back(WaitChange{0, charWait_});
    if (waitTable_.back().index == count) waitTable_.back().wait = ms;
    else if (waitTable_.back().index < count) waitTable_.push_back(WaitChange{count, ms});
    charWait_ = ms;
}

void TextAreaLayer::addListener(TextAreaLayerListener* listener) {
    if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void TextAreaLayer::removeListener(TextAreaLayerListener* listener) {
    if (listener == nullptr) return;
    const auto at = std::find(listeners_.begin(), listeners_.end(), listener);
    if (at != listeners_.end()) listeners_.erase(at);
}

void TextAreaLayer::postEvent(const TextAreaLayerEvent& event) {
    for (TextAreaLayerListener* listener : listeners_)
        if (listener != nullptr) lumo::core::postEvent(listener, &TextAreaLayerListener::onTextAreaLayerEvent, event);
}

void TextAreaLayer::resetReveal() {
    waitStack_.clear();
    charWait_ = kDefaultCharWait;
    speedScaling_ = true;
    stopTimer();
}

}  // namespace tov::textarealayer
