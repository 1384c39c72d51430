#pragma once
// The attributes of the characters a text area makes: face, size, style and
// up to three coloured glyph layers (C drawn first, then B, then A on top;
// shadow, outline and face are the usual use). A layer whose colour has
// alpha 0 is neither rendered nor drawn.
//
// Held by shared pointer and never changed once shared: a change makes a new
// copy, so every item keeps the attributes it was made with.

#include <array>
#include <cstdint>
#include <string>

namespace tov::textarealayer {

struct CharAtr {
    // One glyph layer: its colour (0xAARRGGBB), the font's glyph effect while
    // rendering it (blur x, blur y, divisor) and its offset along and across
    // the line.
    struct Layer {
        std::uint32_t color = 0;
        std::array<std::int32_t, 3> effect{0, 0, 1};
        std::array<std::int32_t, 2> offset{0, 0};

        bool isVisible() const { return (color >> 24) != 0; }
        friend bool operator==(const Layer&, const Layer&) = default;
    };

    static constexpr std::uint32_t kWhite = 0xFFFFFFFF;

    // A virtual font name or a face, mapped through the font-name table.
    std::u16string face;
    // Pixels; 0 keeps the face's own proportions.
    std::int32_t width = 0;
    std::int32_t size = 16;
    // Scales width and size; 256 is 100 percent.
    std::int32_t scale = 256;
    std::int32_t weight = 400;
    bool italic = false;
    bool fixedPitch = false;
    // Kept, copied and saved for the text commands; the text area reads
    // neither.
    bool flag3 = false;
    bool flag4 = false;
    Layer a{kWhite, {0, 0, 1}, {0, 0}};
    Layer b{kWhite, {0, 0, 1}, {0, 0}};
    Layer c;

    // What a text area starts with: "sans-serif" at 16 pixels in white, B and
    // C off. The ruby default is the same at 8 pixels.
    static CharAtr textDefault();
    static CharAtr rubyDefault();

    friend bool operator==(const CharAtr&, const CharAtr&) = default;
};

}  // namespace tov::textarealayer
