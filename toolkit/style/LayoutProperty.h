#pragma once
// A length or number as the style sheet writes it: a kind and a value. Widgets
// decide what each kind means where they read it.

#include <cstdint>

namespace lumo::zaf {

struct LayoutProperty {
    enum Kind : std::int32_t {
        kNone = 0,      // @none
        kPixels = 1,    // 10px
        kPercent = 2,   // 10%
        kAuto = 3,      // @auto
        kPosition = 4,  // @position-relative (0), @position-absolute (1)
        kNumber = 5,    // a bare number or a colour 0xAARRGGBB
    };

    std::int32_t kind = kNone;
    std::int32_t value = 0;

    friend bool operator==(const LayoutProperty&, const LayoutProperty&) = default;
};

}  // namespace lumo::zaf
