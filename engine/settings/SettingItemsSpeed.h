#pragma once
// Setting items of fast forward and the message speed.

#include <memory>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/settings/MessageSpeed.h"
#include "engine/settings/SettingItemBases.h"

namespace tov {

class SettingItemFastForwardAlways final : public SettingItemBool {
public:
    explicit SettingItemFastForwardAlways(ExecSpeed* execSpeed);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    ExecSpeed* execSpeed_;
};

class SettingItemFastForwardAuto final : public SettingItemBool {
public:
    explicit SettingItemFastForwardAuto(ExecSpeed* execSpeed);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    ExecSpeed* execSpeed_;
};

// Steps 0 (slow) to 10 (fast) over the fast-forward wait, on a square scale
// from 300 ms down to 0. The step itself is not clamped.
class SettingItemFastForwardSpeed final : public SettingItemIntLinear {
public:
    explicit SettingItemFastForwardSpeed(ExecSpeed* execSpeed);
    std::int32_t getValue() const override;
    void setValue(std::int32_t value) override;

    static std::int32_t waitOfStep(std::int32_t step);
    static std::int32_t stepOfWait(std::int32_t waitMs);

private:
    ExecSpeed* execSpeed_;
};

class SettingItemUserMessageSpeed final : public SettingItemIntLinear {
public:
    explicit SettingItemUserMessageSpeed(std::shared_ptr<MessageSpeed> speed);
    std::int32_t getValue() const override;
    void setValue(std::int32_t value) override;
    // The factor the time per character is multiplied by; 1 without a speed.
    double getFactor() const;

private:
    std::shared_ptr<MessageSpeed> speed_;
};

}  // namespace tov
