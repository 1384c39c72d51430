#pragma once

#include <cstdint>

namespace lumo::zaf {

// Space kept free inside an edge, in pixels. 1,000,000 or more on a side
// means unbounded.
struct Insets {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const Insets&, const Insets&) = default;
};

// Sizes, limits and insets at or above this are unbounded.
inline constexpr std::int32_t kUnbounded = 1000000;

}  // namespace lumo::zaf
