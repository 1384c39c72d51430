#pragma once
// The toolkit's font object: a text rasteriser set up from a style, shared by
// every widget whose style names the same renderer. Its positions are the
// top-left corner of the line box rather than the baseline. The layout mode
// (the rasteriser's line spacing) changes only around single calls; widgets
// set the colour they need right before drawing, since renderers are shared.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image/ImageBitmap.h"
#include "image/Rect.h"
#include "image/text/TextRasterizer.h"

namespace lumo::zaf {

class TextRenderer : public image::TextRasterizer {
public:
    // What a style gives a renderer. The body pass draws the text, the
    // decoration pass (shadow, outline) under it.
    struct Settings {
        std::u16string face;
        std::int32_t width = 0;
        std::int32_t height = 16;
        std::int32_t weight = 400;
        bool italic = false;
        bool fixedPitch = false;
        bool strikeout = false;
        bool underline = false;
        std::int32_t bodyShiftX = 0;
        std::int32_t bodyShiftY = 0;
        std::int32_t bodyBlurWidth = 0;
        std::int32_t bodyBlurHeight = 0;
        std::int32_t bodyBlurScale = 1;
        std::int32_t decorationShiftX = 0;
        std::int32_t decorationShiftY = 0;
        std::int32_t decorationBlurWidth = 0;
        std::int32_t decorationBlurHeight = 0;
        std::int32_t decorationBlurScale = 1;
    };

    // Horizontal writing; both passes stay without colour until set.
    explicit TextRenderer(const Settings& settings);
    TextRenderer(const Settings& settings, std::unique_ptr<image::FontBackend> backend, image::GlyphCache& cache);

    using TextRasterizer::drawText;
    using TextRasterizer::measureText;

    // What the renderer was made with.
    const Settings& getSettings() const { return settings_; }
    // Opens the face with the current size, width, weight and flags, unless
    // it is the face in use.
    void setFace(const std::u16string& face);

    // One character's advance split into the blank before its ink (both
    // passes), the ink and the blank after it, along the writing direction.
    // Any output may be null.
    void measureText(char32_t ch, std::int32_t* leftBearing, std::int32_t* inkWidth, std::int32_t* rightBearing);
    // One character, both passes, with (x, y) the corner of its line box.
    void drawText(image::ImageBitmap& target, std::int32_t x, std::int32_t y, char32_t ch);
    // A string with its first line box's corner at (x, y), its lines
    // layoutMode pixels apart.
    void drawTextWithMode(image::ImageBitmap& target, std::int32_t x, std::int32_t y, std::u16string_view text,
                          std::int32_t layoutMode);
    // The measure of the string with its lines layoutMode pixels apart.
    Rect measureTextWithMode(std::u16string_view text, std::int32_t layoutMode);
    // Aligns the string in the rectangle: 0 start, 1 centre, 2 end on each
    // axis, then moves it by (dx, dy). A string larger than the rectangle
    // sticks out on both sides when centred.
    void drawAlignedText(image::ImageBitmap& target, const Rect& rect, std::u16string_view text,
                         std::int32_t layoutMode, std::int32_t alignHorizontal, std::int32_t alignVertical,
                         std::int32_t dx, std::int32_t dy);

private:
    void apply(const Settings& settings);
    bool isVertical() const;

    Settings settings_;
};

}  // namespace lumo::zaf
