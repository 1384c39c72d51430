// Drawing a text area's backgrounds: the single image and the nine-patch.

#include "image/ClipRectScope.h"
#include "layers/manager/LayerValueConversions.h"
#include "textpres/textarea/TextAreaLayerBackground.h"

namespace tov::textarealayer {
namespace {

// The rectangle [x0, x1) x [y0, y1) of drawing coordinates, saturated.
lumo::Rect rectOf(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    // Width and height are measured from the already saturated origin, so when x0 or y0 is clamped
    // the far edge still lands on x1 or y1 whenever that distance fits in 32 bits. For example, x0
    // = -3000000000 and x1 = 10 give x = INT32_MIN, and the width 2147483658 saturates to
    // INT32_MAX.
    const std::int32_t x = lumo::saturateToInt32(x0), y = lumo::saturateToInt32(y0);
    return lumo::Rect{x, y, lumo::saturateToInt32(x1 - x), lumo::saturateToInt32(y1 - y)};
}

// The canvas's writable pixels in its drawing coordinates.
lumo::Rect writableArea(const lumo::image::Image& canvas) {
    // The writable rectangle is kept in the canvas's own pixel coordinates. Subtracting the canvas
    // offset undoes the shift that BandClip applies, so both sides compare in drawing coordinates.
    return canvas.getWritableRect().translated(-std::int64_t{canvas.getOffsetX()}, -std::int64_t{canvas.getOffsetY()});
}

// Narrows the canvas clip to a band given in drawing coordinates.
class BandClip {
public:
    // The band is shifted by the canvas offset into pixel coordinates for the clip scope. area_ is
    // computed after scope_ because members initialise in declaration order, so it reflects the
    // clip just set.
    BandClip(lumo::image::Image& canvas, const lumo::Rect& band)
        : scope_(canvas, band.translated(canvas.getOffsetX(), canvas.getOffsetY())), area_(writableArea(canvas)) {}
    // What may still be drawn, in drawing coordinates.
    const lumo::Rect& area() const { return area_; }

private:
    // Must stay declared before area_, which reads the canvas only after this scope has been
    // constructed.
    lumo::image::ClipRectScope scope_;
    lumo::Rect area_;
};

}  // namespace

// Fills [x0, x1) x [y0, y1) with the image's whole drawing bounds, scaled on each axis separately,
// so a 16 x 16 image given x0 = 10 and x1 = 50 is drawn 40 wide. A null image or an empty or
// inverted box draws nothing.
void TextAreaLayerBackground::drawStretched(lumo::image::ImageBitmap& canvas, const lumo::image::Image* image,
                                            std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                                            std::int32_t opacity) {
    if (image == nullptr || x1 <= x0 || y1 <= y0) return;
    const lumo::Rect whole = image->getDrawingBounds();
    canvas.drawImageScaled(image, static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1 - x0),
                           static_cast<double>(y1 - y0), whole.x, whole.y, whole.width, whole.height, opacity);
}

// The single image ignores the content rectangle. Its bounds are the image's own drawing bounds,
// or an empty rectangle when there is no image.
lumo::Rect TextAreaLayerBackground::BackgroundSingle::getBounds(const lumo::Rect&) const {
    if (!image_) return lumo::Rect{};
    return image_->getDrawingBounds();
}

void TextAreaLayerBackground::BackgroundSingle::draw(lumo::image::ImageBitmap& canvas, const lumo::Rect&) const {
    if (!image_) return;
    const lumo::Rect whole = image_->getDrawingBounds();
    // Drawn unscaled at its own position, since the bounds' origin serves as both the destination
    // and the source point.
    canvas.drawImageOpacity(image_.get(), whole.x, whole.y, whole.x, whole.y, whole.width, whole.height, opacity255());
}

std::int64_t TextAreaLayerBackground::BackgroundTile::padding(std::int32_t relative) const {
    // The stored value is cut to 32 bits and then widened, so the edge sums in getBounds are done
    // in 64 bits.
    return truncateToInt32(value(relative));
}

std::int64_t TextAreaLayerBackground::BackgroundTile::widthOf(Cell cell) const {
    // A missing cell image counts as size 0 when the axes are computed.
    return images_[cell] ? images_[cell]->getWidth() : 0;
}

std::int64_t TextAreaLayerBackground::BackgroundTile::heightOf(Cell cell) const {
    return images_[cell] ? images_[cell]->getHeight() : 0;
}

// The content rectangle is grown by the four paddings, and a negative padding shrinks it. Content
// {x 10, y 10, w 100, h 50} with every padding 5 gives {5, 5, 110, 60}.
lumo::Rect TextAreaLayerBackground::BackgroundTile::getBounds(const lumo::Rect& content) const {
    const std::int64_t left = padding(kTilePaddingLeft), top = padding(kTilePaddingTop);
    return rectOf(content.x - left, content.y - top, content.right() + padding(kTilePaddingRight),
                  content.bottom() + padding(kTilePaddingBottom));
}

TextAreaLayerBackground::Axis TextAreaLayerBackground::BackgroundTile::horizontalAxis(const lumo::Rect& content) const {
    const lumo::Rect f = getBounds(content);
    // Column widths come only from the top-row cells kLT, kCT and kRT, so the middle and bottom
    // rows are stretched to these widths.
    return computeAxis(f.x, f.right(), widthOf(kLT), widthOf(kCT), widthOf(kRT), truncateToInt32(value(kTileRepeatH)));
}

TextAreaLayerBackground::Axis TextAreaLayerBackground::BackgroundTile::verticalAxis(const lumo::Rect& content) const {
    const lumo::Rect f = getBounds(content);
    // Row heights come only from the left-column cells kLT, kLM and kLB, so the other columns are
    // stretched to these heights.
    return computeAxis(f.y, f.bottom(), heightOf(kLT), heightOf(kLM), heightOf(kLB),
                       truncateToInt32(value(kTileRepeatV)));
}

void TextAreaLayerBackground::BackgroundTile::draw(lumo::image::ImageBitmap& canvas, const lumo::Rect& content) const {
    if (getBounds(content).isEmpty()) return;
    const std::int32_t opacity = opacity255();
    const Axis x = horizontalAxis(content), y = verticalAxis(content);
    const auto image = [&](Cell cell) { return images_[cell].get(); };

    // Each corner fills the box between a frame edge and the nearer of c0 or c1, so corners are
    // stretched, never tiled.
    drawStretched(canvas, image(kLT), x.start, y.start, x.c0, y.c0, opacity);
    drawStretched(canvas, image(kRT), x.c1, y.start, x.end, y.c0, opacity);
    drawStretched(canvas, image(kLB), x.start, y.c1, x.c0, y.end, opacity);
    drawStretched(canvas, image(kRB), x.c1, y.c1, x.end, y.end, opacity);

    // A horizontal band of tiles of one image between rows y0 and y1.
    const auto rowBand = [&](Cell cell, std::int64_t y0, std::int64_t y1) {
        // Each band clips to the part between the corners, then asks the axis only for the tiles
        // that meet what the clip leaves writable. Tiles off the canvas are therefore skipped, and
        // a tile reaching past c1 is cut at the clip.
        if (!images_[cell]) return;
        const BandClip clip(canvas, rectOf(x.c0, y0, x.c1, y1));
        const auto [from, to] = x.tilesMeeting(clip.area().x, clip.area().right());
        for (std::int64_t k = from; k < to; ++k) {
            const auto [x0, x1] = x.tileAt(k);
            drawStretched(canvas, image(cell), x0, y0, x1, y1, opacity);
        }
    };
    const auto columnBand = [&](Cell cell, std::int64_t x0, std::int64_t x1) {
        if (!images_[cell]) return;
        const BandClip clip(canvas, rectOf(x0, y.c0, x1, y.c1));
        const auto [from, to] = y.tilesMeeting(clip.area().y, clip.area().bottom());
        for (std::int64_t k = from; k < to; ++k) {
            const auto [y0, y1] = y.tileAt(k);
            drawStretched(canvas, image(cell), x0, y0, x1, y1, opacity);
        }
    };
    // Top and bottom edges repeat along x between the corner columns. Left and right edges repeat
    // along y between the corner rows.
    rowBand(kCT, y.start, y.c0);
    rowBand(kCB, y.c1, y.end);
    columnBand(kLM, x.start, x.c0);
    columnBand(kRM, x.c1, x.end);

    // The centre covers the grid of tile rows and columns that meet its clipped area; without a
    // centre image it stays empty.
    if (!images_[kCM]) return;
    const BandClip clip(canvas, rectOf(x.c0, y.c0, x.c1, y.c1));
    const auto [rowFrom, rowTo] = y.tilesMeeting(clip.area().y, clip.area().bottom());
    const auto [colFrom, colTo] = x.tilesMeeting(clip.area().x, clip.area().right());
    for (std::int64_t row = rowFrom; row < rowTo; ++row) {
        const auto [y0, y1] = y.tileAt(row);
        for (std::int64_t col = colFrom; col < colTo; ++col) {
            const auto [x0, x1] = x.tileAt(col);
            drawStretched(canvas, image(kCM), x0, y0, x1, y1, opacity);
        }
    }
}

}  // namespace tov::textarealayer
