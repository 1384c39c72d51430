/*
 * Implements the fast-forward and message-speed items over an ExecSpeed pointer or a shared
 * MessageSpeed, reading and writing straight through to that object. A null object gives a fixed
 * value (off, step 10 or the normal level) and ignores writes. The fast-forward speed converts
 * between steps and waits with a square curve.
 */
#include "engine/settings/SettingItemsSpeed.h"

#include <cmath>

#include "platform/i18n/TextDomain.h"

namespace tov {
namespace {

constexpr double kSlowestWaitMs = 300.0;
constexpr std::int32_t kMaxWaitMs = 10000;

void setSlowFastCaptions(std::u16string& minCaption, std::u16string& maxCaption) {
    minCaption = lumo::i18n::translateW(u"Slow");
    maxCaption = lumo::i18n::translateW(u"Fast");
}

}  // namespace

SettingItemFastForwardAlways::SettingItemFastForwardAlways(ExecSpeed* execSpeed)
    : SettingItemBool(u"FastForwardAlways", {}), execSpeed_(execSpeed) {}

bool SettingItemFastForwardAlways::getBool() const { return execSpeed_ && execSpeed_->isAlways(); }

void SettingItemFastForwardAlways::setBool(bool on) {
    if (execSpeed_) execSpeed_->setAlways(on);
}

SettingItemFastForwardAuto::SettingItemFastForwardAuto(ExecSpeed* execSpeed)
    : SettingItemBool(u"FastForwardAuto", {}), execSpeed_(execSpeed) {}

bool SettingItemFastForwardAuto::getBool() const { return execSpeed_ && execSpeed_->isAutomatic(); }

void SettingItemFastForwardAuto::setBool(bool on) {
    if (execSpeed_) execSpeed_->setAutomatic(on);
}

SettingItemFastForwardSpeed::SettingItemFastForwardSpeed(ExecSpeed* execSpeed)
    : SettingItemIntLinear(u"FastForwardSpeed", {}), execSpeed_(execSpeed) {
    minValue_ = 0;
    maxValue_ = 10;
    setSlowFastCaptions(minCaption_, maxCaption_);
}

// Squares the distance from the fast end and rounds half up: step 5 gives 0.5 squared times 300 =
// 75 ms, step 0 gives 300 and step 10 gives 0. The 0 to 10000 clamp only bites for steps far
// outside 0..10, such as -50, where 10800 is clamped to 10000.
std::int32_t SettingItemFastForwardSpeed::waitOfStep(std::int32_t step) {
    const double part = (10.0 - step) / 10.0;
    const double wait = std::trunc(part * part * kSlowestWaitMs + 0.5);
    return wait < 0 ? 0 : wait > kMaxWaitMs ? kMaxWaitMs : static_cast<std::int32_t>(wait);
}

// Inverts waitOfStep with the same rounding: 75 ms gives sqrt(0.25) * 10 = 5, so the step is 10 -
// 5 = 5. A wait of 0 ms gives step 10.
std::int32_t SettingItemFastForwardSpeed::stepOfWait(std::int32_t waitMs) {
    return 10 - static_cast<std::int32_t>(std::trunc(std::sqrt(waitMs / kSlowestWaitMs) * 10.0 + 0.5));
}

std::int32_t SettingItemFastForwardSpeed::getValue() const {
    // Without an ExecSpeed the wait counts as 0, so the item reports step 10, the fastest.
    return stepOfWait(execSpeed_ ? execSpeed_->getFastForwardWait() : 0);
}

void SettingItemFastForwardSpeed::setValue(std::int32_t value) {
    if (execSpeed_) execSpeed_->setFastForwardWait(waitOfStep(value));
}

SettingItemUserMessageSpeed::SettingItemUserMessageSpeed(std::shared_ptr<MessageSpeed> speed)
    : SettingItemIntLinear(u"UserMessageSpeed", {}), speed_(std::move(speed)) {
    minValue_ = MessageSpeed::kMinLevel;
    maxValue_ = MessageSpeed::kMaxLevel;
    setSlowFastCaptions(minCaption_, maxCaption_);
}

std::int32_t SettingItemUserMessageSpeed::getValue() const {
    return speed_ ? speed_->getLevel() : MessageSpeed::kNormalLevel;
}

void SettingItemUserMessageSpeed::setValue(std::int32_t value) {
    if (speed_) speed_->setLevel(value);
}

double SettingItemUserMessageSpeed::getFactor() const { return speed_ ? speed_->getFactor() : 1.0; }

}  // namespace tov
