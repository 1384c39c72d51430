#pragma once
// The constant descriptor of one numbered layer property.

#include <cstdint>

namespace tov {

struct LayerPropertyInfo {
    // Resource kinds: what the value indexes.
    enum ResourceKind : std::int32_t { kNumber = 0, kImage = 1, kMovie = 3, kMesh = 4 };

    const char* name;  // upper case with underscores
    bool discrete;     // whole numbers, flags or codes: never interpolated
    std::int32_t resourceKind;
    std::int32_t unit;  // integer form = value * unit
};

}  // namespace tov
