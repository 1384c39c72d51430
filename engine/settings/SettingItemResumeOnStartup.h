#pragma once
// The player's switch "ResumeOnStartup": on, the game is saved to the resume
// file at exit and the next start goes on from there. It keeps its own flag,
// off until the stored settings say otherwise.

#include "engine/settings/SettingItemBases.h"

namespace tov {

class SettingItemResumeOnStartup final : public SettingItemBool {
public:
    SettingItemResumeOnStartup() : SettingItemBool(u"ResumeOnStartup", {}) {}
    bool getBool() const override { return on_; }
    void setBool(bool on) override { on_ = on; }

private:
    bool on_ = false;
};

}  // namespace tov
