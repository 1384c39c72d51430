#pragma once
// The seam between a Font and whatever renders glyphs: the FreeType backend in
// the program, a deterministic fake in tests. A backend opens one description
// at a time and answers for single characters; caching, blur and the level
// conversion stay above it, so every backend is treated alike.

#include <cstdint>
#include <string>
#include <vector>

#include "image/text/FontDesc.h"

namespace lumo::image {

// Line metrics in pixels, y upward as fonts state them: a negative underline
// position lies below the baseline.
struct FontMetrics {
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t averageCharWidth = 0;
    // False when the face states no underline and strike-out metrics; the Font
    // then uses fixed substitutes and ignores the four values below.
    bool hasDecorationMetrics = false;
    std::int32_t underlinePosition = 0;
    std::int32_t underlineSize = 0;
    std::int32_t strikeoutPosition = 0;
    std::int32_t strikeoutSize = 0;
};

// One glyph as placed on the line, in pixels, y downward. The pen sits on the
// baseline; in vertical writing it sits on the vertical baseline, advancing
// downward, with the ascent to its right.
struct GlyphBitmap {
    std::int32_t advanceX = 0;
    std::int32_t advanceY = 0;  // not negative
    std::int32_t left = 0;      // ink's left edge from the pen
    std::int32_t top = 0;       // ink's top edge from the pen
    std::int32_t inkWidth = 0;
    std::int32_t inkHeight = 0;
    // inkWidth * inkHeight coverage levels 0..64, rows top-down, no padding;
    // filled only when the bitmap was asked for.
    std::vector<std::uint8_t> levels;
};

inline constexpr std::uint8_t kGlyphLevelMax = 64;

class FontBackend {
public:
    virtual ~FontBackend() = default;

    // face is the resolved Windows face name (a leading "@" names the vertical
    // form); the other fields of desc are as given, its blur is not the
    // backend's business. False leaves the backend closed.
    virtual bool open(const std::u16string& face, const FontDesc& desc) = 0;
    virtual const FontMetrics& metrics() const = 0;
    // False when the open font (with its fallbacks) has no glyph for ch. With
    // withLevels false the levels may stay empty.
    virtual bool loadGlyph(char32_t ch, bool withLevels, GlyphBitmap& out) = 0;
};

}  // namespace lumo::image
