#pragma once
// A glyph source with invented, fully predictable glyphs, so that the font,
// cache and layout logic can be checked to the pixel without any font file.
//
// At size s: ascent s - s/4, descent s/4, average width s/2. A space advances
// s/2 and has no ink. Other characters below U+3000 advance s/2, with ink
// (s/2 - 2) wide from x = 1 and ascent high, sitting on the baseline; from
// U+3000 on they advance s with ink (s - 2) square from x = 1. Level of ink
// pixel (x, y) of character c: (x * 7 + y * 13 + c) % 65. In vertical writing
// every glyph advances down by its advance, ink transposed. Characters in
// `missing` have no glyph; a face named "NoSuchFace" does not open, nor does
// a size above maxPixelSize (the real backend's limit unless a test that
// reads damaged sizes asks for less).

#include <algorithm>
#include <memory>
#include <set>

#include "image/text/FontBackend.h"

namespace lumo::image::test {

struct FakeFontState {
    std::set<char32_t> missing{0xFFFF};
    bool decorationMetrics = true;
    int opens = 0;
    int glyphLoads = 0;
    int bitmapLoads = 0;
    std::u16string lastFace;
    std::int32_t maxPixelSize = 2048;
};

inline std::uint8_t fakeLevel(std::int32_t x, std::int32_t y, char32_t c) {
    return static_cast<std::uint8_t>((x * 7 + y * 13 + static_cast<std::int64_t>(c)) % 65);
}

class FakeFontBackend : public FontBackend {
public:
    explicit FakeFontBackend(std::shared_ptr<FakeFontState> state = std::make_shared<FakeFontState>())
        : state_(std::move(state)) {}

    bool open(const std::u16string& face, const FontDesc& desc) override {
        ++state_->opens;
        state_->lastFace = face;
        if (face == u"NoSuchFace") return false;
        const std::int64_t size = desc.size < 0 ? -std::int64_t{desc.size} : desc.size;
        if (size > state_->maxPixelSize) return false;
        size_ = static_cast<std::int32_t>(size);
        vertical_ = (desc.flags & kFontFlagVertical) != 0;
        metrics_ = FontMetrics{};
        metrics_.ascent = size_ - size_ / 4;
        metrics_.descent = size_ / 4;
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.averageCharWidth = size_ / 2;
        metrics_.hasDecorationMetrics = state_->decorationMetrics;
        metrics_.underlinePosition = -2;
        metrics_.underlineSize = 1;
        metrics_.strikeoutPosition = size_ / 3;
        metrics_.strikeoutSize = 2;
        return true;
    }
    const FontMetrics& metrics() const override { return metrics_; }

    bool loadGlyph(char32_t ch, bool withLevels, GlyphBitmap& out) override {
        ++state_->glyphLoads;
        if (withLevels) ++state_->bitmapLoads;
        if (state_->missing.count(ch) != 0) return false;
        const bool wide = ch >= 0x3000;
        const std::int32_t advance = wide ? size_ : size_ / 2;
        std::int32_t w = 0, h = 0;
        if (ch != u' ') {
            // Sizes too small for ink (below 6 pixels) give none.
            w = std::max(0, wide ? size_ - 2 : size_ / 2 - 2);
            h = std::max(0, wide ? size_ - 2 : metrics_.ascent);
        }
        out = GlyphBitmap{};
        if (!vertical_) {
            out.advanceX = advance;
            out.left = 1;
            out.top = -h;
            out.inkWidth = w;
            out.inkHeight = h;
        } else {
            out.advanceY = advance;
            out.left = -h / 2;
            out.top = 1;
            out.inkWidth = h;
            out.inkHeight = w;
        }
        out.levels.resize(static_cast<std::size_t>(out.inkWidth) * out.inkHeight);
        for (std::int32_t y = 0; y < out.inkHeight; ++y)
            for (std::int32_t x = 0; x < out.inkWidth; ++x)
                out.levels[static_cast<std::size_t>(y) * out.inkWidth + x] = fakeLevel(x, y, ch);
        return true;
    }

private:
    std::shared_ptr<FakeFontState> state_;
    FontMetrics metrics_;
    std::int32_t size_ = 16;
    bool vertical_ = false;
};

}  // namespace lumo::image::test
