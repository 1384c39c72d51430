#pragma once
// Filters by their type names, as the scenario and the saved layers name them.

#include <memory>
#include <string_view>

#include "layers/filter/Filter.h"

namespace tov {
class SecReader;
}

namespace tov::imagefilter {

// A new filter with its defaults for one of the seven type names (compared
// exactly), null for any other. The reader is what the image-blend and mask
// filters load their images through.
std::shared_ptr<Filter> createFilterByName(std::string_view name, const SecReader* reader);

}  // namespace tov::imagefilter
