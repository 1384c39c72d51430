#pragma once
// Setting items of automatic clicking: "AutoClickWait", the time per
// character from 0 to the scenario's longest, and "AutoClickVoiceEnabled",
// whether playing voices hold the click back.

#include <cstdint>

#include "engine/settings/SettingItemBases.h"

namespace tov {

class AutoClickManager;

class SettingItemAutoClickWaitPerChar final : public SettingItemIntLinear {
public:
    // The manager must outlive the item; maxMs below 0 counts as 0.
    SettingItemAutoClickWaitPerChar(AutoClickManager& manager, std::int32_t maxMs);
    std::int32_t getValue() const override;
    void setValue(std::int32_t value) override;
    // The manager's wait per character as it stands, outside the range too.
    std::int32_t getCurrentWait() const;

private:
    AutoClickManager& manager_;
};

class SettingItemAutoClickVoiceEnabled final : public SettingItemBool {
public:
    explicit SettingItemAutoClickVoiceEnabled(AutoClickManager& manager);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    AutoClickManager& manager_;
};

}  // namespace tov
