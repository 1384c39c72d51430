#pragma once
// Which actor the pictures of one name pattern show.

#include <string>
#include <string_view>

#include "game/stage/NameRegex.h"

namespace tov5stage {

struct ActorNamePattern {
    std::string pattern;
    NameRegex regex;
    std::u16string actorName;

    bool matches(std::string_view resourceName) const { return regex.matchesWhole(resourceName); }
};

}  // namespace tov5stage
