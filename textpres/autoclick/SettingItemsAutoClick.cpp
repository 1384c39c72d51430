/*
 * Binds two setting items to an AutoClickManager held by reference. Neither item keeps a value of
 * its own, so each read gives the manager as it stands. The wait item reads and writes the
 * manager's time per character through a slider range of 0 to maxMs. The voice item reads and
 * writes whether the manager waits for voices.
 */
#include "textpres/autoclick/SettingItemsAutoClick.h"

#include <algorithm>

#include "platform/i18n/TextDomain.h"
#include "textpres/autoclick/AutoClickManager.h"

namespace tov {

SettingItemAutoClickWaitPerChar::SettingItemAutoClickWaitPerChar(AutoClickManager& manager, std::int32_t maxMs)
    : SettingItemIntLinear(u"AutoClickWait", {}), manager_(manager) {
    minValue_ = 0;
    // A negative maxMs would put the top below the bottom, and std::clamp requires the bottom not
    // to be above the top; for example, maxMs -5 gives the range 0 to 0.
    maxValue_ = std::max(maxMs, 0);
    minCaption_ = lumo::i18n::translateW(u"Short");
    maxCaption_ = lumo::i18n::translateW(u"Long");
}

std::int32_t SettingItemAutoClickWaitPerChar::getValue() const {
    // Clamped on read so the slider never leaves its range; for example, a manager at 900 with
    // maxMs 500 reads 500, while getCurrentWait gives 900.
    return std::clamp(manager_.msPerChar(), minValue_, maxValue_);
}

void SettingItemAutoClickWaitPerChar::setValue(std::int32_t value) {
    // The write is clamped too, so the manager is never given a wait outside 0 to maxMs.
    manager_.setMsPerChar(std::clamp(value, minValue_, maxValue_));
}

std::int32_t SettingItemAutoClickWaitPerChar::getCurrentWait() const { return manager_.msPerChar(); }

SettingItemAutoClickVoiceEnabled::SettingItemAutoClickVoiceEnabled(AutoClickManager& manager)
    : SettingItemBool(u"AutoClickVoiceEnabled", {}), manager_(manager) {}

bool SettingItemAutoClickVoiceEnabled::getBool() const { return manager_.waitsForVoices(); }

void SettingItemAutoClickVoiceEnabled::setBool(bool on) { manager_.setWaitsForVoices(on); }

}  // namespace tov
