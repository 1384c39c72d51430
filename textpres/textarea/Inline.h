#pragma once
// The items of a text area: characters and inline images. Each is a text
// layout item that also knows how to draw itself and where its pixels lie.
//
// Positions. The layout hands every item (x, y, line): x along the line, y the
// baseline across the lines, both from the content origin. penX and penY turn
// them into a point relative to the content: (x, y) in horizontal text, and
// in vertical text (-y, x), measured from the content's right edge (lines run
// top to bottom, from the right edge leftwards). The drawer adds the content's
// left edge (horizontal) or right edge (vertical) and passes the pen point to
// draw; getBounds is relative to the same corner.

#include <cstdint>
#include <memory>

#include "image/ImageBitmap.h"
#include "image/Rect.h"
#include "screen/textlayout/Inline.h"

namespace tov::textarealayer {

class Inline : public lumo::textlayout::Inline {
public:
    // dirty: the owner's rectangle of items that moved while shown (may be
    // null).
    Inline(lumo::Rect* dirty, bool vertical) : dirtyRect_(dirty), vertical_(vertical) {}

    // A shown item that moves unites where it was and where it now is into
    // the dirty rectangle.
    void setPosition(std::int32_t newX, std::int32_t newY, std::int32_t newLine) override;

    // Pass 0, 1, 2: the glyph layers C, B and A of characters; inline images
    // draw in pass 2. (x, y) is the pen point in canvas drawing coordinates.
    virtual void draw(lumo::image::ImageBitmap& canvas, std::int32_t x, std::int32_t y, int pass) const = 0;
    // The pixels the item covers, relative to the corner the pen point counts from.
    virtual lumo::Rect getBounds() const = 0;

    // The item's cell: its advance along the line by its height across,
    // ascent above the baseline (right of it, in vertical text); relative to
    // the same corner as getBounds.
    lumo::Rect getCellRect() const;
    // The shown characters of the item's ruby in one pass; (originX, originY)
    // is the corner the positions count from, in canvas drawing coordinates.
    void drawRuby(lumo::image::ImageBitmap& canvas, std::int32_t originX, std::int32_t originY, int pass) const;

    // The pen point of the current position (see the header comment).
    std::int32_t penX() const { return vertical_ ? -y : x; }
    std::int32_t penY() const { return vertical_ ? x : y; }

    bool isShown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    // Marks the ruby characters above this item shown and unites their
    // bounds into dirty (relative to the same corner as getBounds).
    void showRuby(lumo::Rect& dirty) const;
    bool isVertical() const { return vertical_; }

private:
    lumo::Rect* dirtyRect_;
    bool shown_ = false;
    bool vertical_;
};

// A rectangle relative to the pen point moved to the item's pen point.
lumo::Rect atPen(const lumo::Rect& box, const Inline& item);

}  // namespace tov::textarealayer
