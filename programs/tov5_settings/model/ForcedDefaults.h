#pragma once
// The scenario may force the defaults of some settings: its option
// "SettingItemForcedStatus" maps a setting's name to a map whose integer
// "DefaultValue" is that setting's default (not 0 = on).

#include <cstdint>
#include <string>

#include "scenario/file/SecOption.h"

namespace tov5settings {

// The forced default of the setting name, else fallback.
std::int32_t getForcedDefault(const tov::SecOptionMapPtr& forcedStatus, const std::string& name,
                              std::int32_t fallback);

}  // namespace tov5settings
