#pragma once
// A font description: what a Font opens and what, with a character, keys a
// cached glyph.

#include <cstdint>
#include <string>

namespace lumo::image {

inline constexpr std::int32_t kFontFlagItalic = 1;
inline constexpr std::int32_t kFontFlagFixedPitch = 2;
inline constexpr std::int32_t kFontFlagVertical = 4;

struct FontDesc {
    // A Windows face name; "serif", "sans-serif" and "" are generic names.
    std::u16string face;
    // Average character width; 0 keeps the face's own proportions.
    std::int32_t width = 0;
    // Character (em) height in pixels; the sign is ignored.
    std::int32_t size = 16;
    std::int32_t weight = 400;
    std::int32_t flags = 0;
    std::int32_t blurX = 0;
    std::int32_t blurY = 0;
    std::int32_t blurDivisor = 0;

    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

}  // namespace lumo::image
