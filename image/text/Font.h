#pragma once
// The engine's handle on one font description: opens it through a backend,
// selects the glyph of one character at a time through the process-wide glyph
// cache, and gives that glyph's metrics and, on request, its coverage image
// (optionally blurred). Main thread only; not copied.

#include <cstdint>
#include <memory>
#include <string>

#include "image/ImageBS.h"
#include "image/text/FontBackend.h"
#include "image/text/FontDesc.h"
#include "image/text/GlyphCache.h"

namespace lumo::image {

// The face a description asks for: the generic names by the system code page,
// any other name with "@" in front for vertical writing.
std::u16string selectFallbackFace(const FontDesc& desc, std::uint32_t codePage);

// A backend level 0..64 as a coverage byte: 0 stays 0, every other v becomes
// 4v - 1, so 64 becomes 255.
inline std::uint8_t coverageFromLevel(std::uint8_t level) {
    return level == 0 ? 0 : static_cast<std::uint8_t>(4 * (level > kGlyphLevelMax ? kGlyphLevelMax : level) - 1);
}

class Font {
public:
    // The FreeType backend and the process-wide cache.
    Font();
    explicit Font(std::unique_ptr<FontBackend> backend, GlyphCache& cache = GlyphCache::instance());
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    bool setDesc(const FontDesc& desc);
    void setGlyphEffect(std::int32_t blurX, std::int32_t blurY, std::int32_t blurDivisor);
    const FontDesc& getDesc() const { return desc_; }
    bool isOpen() const { return state_ != kClosed; }

    bool selectGlyph(char32_t ch);

    std::int32_t getHeight() const { return metrics_.height; }
    std::int32_t getAscent() const { return metrics_.ascent; }
    std::int32_t getDescent() const { return metrics_.descent; }
    std::int32_t getAverageCharWidth() const { return metrics_.averageCharWidth; }
    std::int32_t getUnderlinePosition() const { return metrics_.underlinePosition; }
    std::int32_t getUnderlineSize() const { return metrics_.underlineSize; }
    std::int32_t getStrikeoutPosition() const { return metrics_.strikeoutPosition; }
    std::int32_t getStrikeoutSize() const { return metrics_.strikeoutSize; }

    // Along the writing direction: x for horizontal, y for vertical fonts.
    std::int32_t getGlyphLeadingBearing() const;
    std::int32_t getGlyphInkExtent() const;
    std::int32_t getGlyphTrailingBearing() const;
    std::int32_t getCurrentAdvanceX() const { return glyph_ ? glyph_->advanceX : 0; }
    std::int32_t getCurrentAdvanceY() const { return glyph_ ? glyph_->advanceY : 0; }
    std::int32_t getGlyphWidth() const { return glyph_ ? glyph_->width : 0; }
    std::int32_t getGlyphHeight() const { return glyph_ ? glyph_->height : 0; }
    std::int32_t getGlyphLeft() const { return glyph_ ? glyph_->left : 0; }
    std::int32_t getGlyphTop() const { return glyph_ ? glyph_->top : 0; }
    std::int32_t getGlyphAdvanceX(char32_t ch);
    std::int32_t getGlyphAdvanceY(char32_t ch);

    // Rendered on the first request for the record; empty without a glyph.
    std::shared_ptr<const ImageBS> getGlyphImage();

private:
    enum State { kClosed, kOpen, kSelected };

    void dropGlyph();
    std::shared_ptr<const ImageBS> renderImage();

    std::unique_ptr<FontBackend> backend_;
    GlyphCache& cache_;
    State state_ = kClosed;
    FontDesc desc_;
    FontMetrics metrics_;
    char32_t character_ = 0;
    GlyphInfo* glyph_ = nullptr;
};

}  // namespace lumo::image
