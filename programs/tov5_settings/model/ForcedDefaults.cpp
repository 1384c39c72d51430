/*
 * Reads a setting's integer "DefaultValue" from the scenario's forced-status map, or gives the
 * fallback.
 */
#include "programs/tov5_settings/model/ForcedDefaults.h"

namespace tov5settings {

std::int32_t getForcedDefault(const tov::SecOptionMapPtr& forcedStatus, const std::string& name,
                              std::int32_t fallback) {
    // With no forced-status map, every setting keeps its fallback.
    if (!forcedStatus) return fallback;
    return tov::getOptionInt(tov::castToOptionMap(forcedStatus->find(name)), "DefaultValue", fallback);
}

}  // namespace tov5settings
