/*
 * A width and height pair, zero by default, compared member by member.
 */
#pragma once

#include <cstdint>

namespace lumo::zaf {

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace lumo::zaf
