#pragma once

#include <cstdint>
#include <string>

namespace lumo::io {

// Where an entry's bytes lie; an empty path means that nothing was found.
struct GarEntryLocation {
    std::u16string path;
    std::int64_t position = 0;
    std::int64_t size = 0;
};

}  // namespace lumo::io
