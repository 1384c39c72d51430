/*
 * Types a sample message out on a timer. start resets the position and schedules run at a fixed
 * rate of the speed-scaled period. Each run advances one code point and repaints the shown prefix.
 * At the end run shows the whole text, enters the end-wait state and schedules a single later run,
 * which either stops or starts the next pass. The font follows the font table through its change
 * events, and the opacity controller owned here follows its setting item.
 */
#include "menus/preview/MessagePreviewPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/settings/SettingItemAnyInt.h"
#include "engine/settings/SettingItemsSpeed.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "image/Rect.h"
#include "image/Saturate.h"
#include "menus/preview/MessagePreviewBGOpacityController.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/TextEncoding.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "textpres/autoclick/SettingItemsAutoClick.h"
#include "toolkit/widgets/ChildRef.h"

namespace tov {
namespace {

// Counts code points rather than UTF-16 units, by stepping over each code point's units.
std::int64_t characterCount(const std::u16string& text) {
    std::int64_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += lumo::text::codePointUnits(text, at)) ++count;
    return count;
}

}  // namespace

MessagePreviewPanel::MessagePreviewPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
    : Panel(parent, std::move(id), std::move(styleClass)) {
    textLabel_ = lumo::zaf::makeChildRef<lumo::zaf::TextLabel>(this, "", "tov-config-message-preview-text");
    textLabel_->setVisible(true);
    setMessage(lumo::i18n::translateW(u"This is a preview of the message presentation."));
    // Left-button presses routed to the panel restart the animation through mouseLeftButtonDown.
    addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, this);
}

MessagePreviewPanel::~MessagePreviewPanel() {
    // Cancels pending timer runs and detaches from the font table before the members are
    // destroyed.
    lumo::core::TimerTask::cancel(this);
    if (fontTable_) fontTable_->removeChangeListener(this);
    // Destroying the controller unregisters it from its setting item.
    opacityController_.reset();
}

void MessagePreviewPanel::setPeriod(std::int32_t periodMs) {
    if (periodMs > 0) period_ = periodMs;
}

void MessagePreviewPanel::setMessage(const std::u16string& text) {
    message_ = text;
    textLabel_->setText(message_);
    // Only an idle panel moves the position to the new length; a running pass keeps its position.
    if (state_ == kIdle) position_ = static_cast<std::int32_t>(std::min<std::size_t>(message_.size(), INT32_MAX));
}

void MessagePreviewPanel::setVirtualFont(std::shared_ptr<VirtualFontNameTable> table, const std::u16string& name) {
    if (!table || name.empty()) return;
    // Registering only for a different table keeps the panel from listening twice to the same one.
    if (fontTable_ != table) {
        if (fontTable_) fontTable_->removeChangeListener(this);
        fontTable_ = std::move(table);
        fontTable_->addChangeListener(this);
    }
    virtualFont_ = name;
    applyFont();
}

void MessagePreviewPanel::applyFont() {
    if (!fontTable_ || virtualFont_.empty()) return;
    // The real face is looked up by virtual name each time, so a table change event resolves it
    // again.
    if (const auto& renderer = textLabel_->getTextRenderer()) renderer->setFace(fontTable_->getFontName(virtualFont_));
    textLabel_->invalidate();
}

void MessagePreviewPanel::stateChanged(const lumo::core::ChangeEvent& event) {
    // Events from any source other than the current table are ignored.
    if (fontTable_ && event.source == fontTable_.get()) applyFont();
}

void MessagePreviewPanel::setBackgroundOpacityItem(const std::u16string& itemId, std::int32_t divisor) {
    if (!userSettingManager_ || itemId.empty()) return;
    auto item = std::dynamic_pointer_cast<SettingItemAnyInt>(userSettingManager_->findItem(itemId));
    if (!item) return;
    // Replacing the controller destroys the previous one, which unregisters from its item.
    opacityController_ = std::make_shared<MessagePreviewBGOpacityController>(*textLabel_, item, divisor);
}

std::int32_t MessagePreviewPanel::textSpeed() const {
    std::int32_t speed = period_;
    const auto item = userSettingManager_ ? std::dynamic_pointer_cast<SettingItemUserMessageSpeed>(
                                                userSettingManager_->findItem(u"UserMessageSpeed"))
                                          : nullptr;
    // Rounds half up; for example, period 15 with factor 1.5 gives floor(22.5 + 0.5) = 23 ms.
    if (item) speed = lumo::image::saturateToInt32(std::floor(period_ * item->getFactor() + 0.5));
    // The floor of 1 keeps the fixed-rate timer period above zero.
    return std::max(speed, 1);
}

std::int32_t MessagePreviewPanel::endWait() const {
    const auto item = userSettingManager_ ? std::dynamic_pointer_cast<SettingItemAutoClickWaitPerChar>(
                                                userSettingManager_->findItem(u"AutoClickWait"))
                                          : nullptr;
    if (!item) return kPlainEndWaitMs;
    // For example, 20 characters with a 50 ms wait gives 20 * 50 + 300 = 1300 ms.
    return lumo::saturateToInt32(characterCount(message_) * item->getCurrentWait() + kEndWaitBaseMs);
}

void MessagePreviewPanel::showUnits(std::int32_t count) {
    // count is in UTF-16 units, not characters.
    textLabel_->setText(message_.substr(0, static_cast<std::size_t>(count)));
}

void MessagePreviewPanel::start(std::uint32_t delayMs) {
    state_ = kTyping;
    position_ = 0;
    // The period is read once per pass, so a speed change takes effect at the next start.
    currentPeriod_ = textSpeed();
    lumo::core::TimerTask::scheduleAtFixedRate(this, delayMs, static_cast<std::uint32_t>(currentPeriod_));
}

void MessagePreviewPanel::stop() {
    // Cancels only when a run is scheduled.
    if (isScheduled()) lumo::core::TimerTask::cancel(this);
    state_ = kIdle;
    // Stopping always leaves the full message shown.
    position_ = static_cast<std::int32_t>(std::min<std::size_t>(message_.size(), INT32_MAX));
    showUnits(position_);
}

void MessagePreviewPanel::run() {
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(message_.size(), INT32_MAX));
    if (state_ == kTyping) {
        // Advances by the units of one code point, so a character is never shown half.
        if (position_ < length)
            position_ +=
                static_cast<std::int32_t>(lumo::text::codePointUnits(message_, static_cast<std::size_t>(position_)));
        // Still mid-message: the state stays typing until the next fixed-rate run.
        if (position_ < length) {
            // A late run catches up without repainting.
            if (runTime() - runDue() < std::int64_t{currentPeriod_} * 1000000) showUnits(position_);
            return;
        }
        // Clamps in case the last step passed the length, and shows the whole text even when late
        // runs skipped repaints. A single run is then scheduled after the end wait, which is at
        // least 33 ms.
        position_ = length;
        showUnits(position_);
        state_ = kEndWait;
        lumo::core::TimerTask::schedule(this, static_cast<std::uint32_t>(std::max(endWait(), kMinEndWaitMs)));
        return;
    }
    if (state_ == kEndWait) {
        // No passes left: stop shows the full text and goes idle.
        if (repeatCount_ == 0) {
            stop();
            return;
        }
        // A negative count is never decremented, so the preview repeats without end.
        if (repeatCount_ > 0) --repeatCount_;
        start(kRepeatDelayMs);
    }
}

void MessagePreviewPanel::mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs&) {
    // A click restarts the pass with the repeat count already set.
    if (isRunning()) stop();
    start(0);
}

}  // namespace tov
