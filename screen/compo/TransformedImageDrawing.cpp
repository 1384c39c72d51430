#include "screen/compo/TransformedImageDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "image/ImageBRGB.h"
#include "render3d/raster/PolygonClipping.h"
#include "render3d/raster/PolygonScan.h"
#include "render3d/raster/SpanFillerSelection.h"
#include "screen/gl/DepthBuffer.h"

namespace lumo::imagecompo {
namespace {

gl::RasterVertex clipVertex(const gl::Matrix4& m, float x, float y) {
    const auto p = m.transformPoint(std::array{x, y});
    return {p[0], p[1], p[2], p[3], x, y};
}

bool addressable(const image::Image& image) {
    return image.getOrigin() != nullptr && image.getWidth() > 0 && image.getHeight() > 0;
}

bool isEightBit(const image::Image& image) {
    return image.getType() == image::kImageTypeBI || image.getType() == image::kImageTypeBS;
}

// Raw source pixels -> source image coordinates -> target coordinates -> raw
// target pixels.
gl::Matrix4 rawToRaw(const image::ImageBitmap& target, const image::Image& source, const gl::Matrix4& matrix) {
    gl::Matrix4 full;
    full.multiply(gl::Matrix4::makeTranslation(static_cast<float>(-source.getOffsetX()),
                                               static_cast<float>(-source.getOffsetY()), 0.0f),
                  matrix);
    full.multiply(full, gl::Matrix4::makeTranslation(static_cast<float>(target.getOffsetX()),
                                                     static_cast<float>(target.getOffsetY()), 0.0f));
    return full;
}

// Whether the raw-to-raw matrix moves every pixel by a whole number of pixels
// within the depth range, the move in (dx, dy).
bool wholePixelMove(const gl::Matrix4& full, std::int32_t& dx, std::int32_t& dy) {
    const auto& e = full.m;
    if (e[0] != 1.0f || e[1] != 0.0f || e[2] != 0.0f || e[3] != 0.0f || e[4] != 0.0f || e[5] != 1.0f ||
        e[6] != 0.0f || e[7] != 0.0f || e[15] != 1.0f || !(e[14] >= 0.0f && e[14] <= 1.0f))
        return false;
    constexpr float kLimit = 1.0e9f;
    if (!(std::fabs(e[12]) < kLimit && std::fabs(e[13]) < kLimit)) return false;
    if (e[12] != std::trunc(e[12]) || e[13] != std::trunc(e[13])) return false;
    dx = static_cast<std::int32_t>(e[12]);
    dy = static_cast<std::int32_t>(e[13]);
    return true;
}

// The part of an 8-bit image under the source rectangle, grown by a pixel for
// the filter, as 24-bit colours (palette entries or grey levels) in the same
// image coordinates; null when the rectangle misses the image.
std::unique_ptr<image::ImageBRGB> widenedCopy(const image::Image& source, const Rect& sourceRect) {
    Rect area;
    const Rect grown{sourceRect.x - 1, sourceRect.y - 1, sourceRect.width + 2, sourceRect.height + 2};
    const Rect whole = source.getDrawingBounds();
    if (intersectRects(area, grown, whole).isEmpty()) return nullptr;
    std::unique_ptr<image::ImageBRGB> copy = image::ImageBRGB::create(area.width, area.height, 4, false);
    if (!copy) return nullptr;
    copy->setOffset(-area.x, -area.y);
    copy->drawImage(&source, area.x, area.y, area.x, area.y, area.width, area.height);
    return copy;
}

}  // namespace

void drawTransformedImage(image::ImageBitmap* target, const image::Image* source, const gl::Matrix4& matrix,
                          const Rect& sourceRect, std::int32_t opacity, std::int32_t blendMode, bool smoothing,
                          gl::DepthBuffer* depth) {
    if (!target || !source || sourceRect.width < 0 || sourceRect.height < 0 || opacity < 1) return;
    if (!addressable(*target) || !addressable(*source)) return;
    if (isEightBit(*source)) {
        // The span fillers read 24- and 32-bit texels only.
        const std::unique_ptr<image::ImageBRGB> copy = widenedCopy(*source, sourceRect);
        if (copy) drawTransformedImage(target, copy.get(), matrix, sourceRect, opacity, blendMode, smoothing, depth);
        return;
    }
    if (depth && (depth->width < target->getWidth() || depth->height < target->getHeight())) depth = nullptr;

    const gl::Matrix4 full = rawToRaw(*target, *source, matrix);
    const Rect raw = sourceRect.translated(source->getOffsetX(), source->getOffsetY());
    std::int32_t moveX = 0;
    std::int32_t moveY = 0;
    if (!depth && blendMode == 0 && source->getBounds().containsRect(raw) && wholePixelMove(full, moveX, moveY)) {
        // A plain move: the image engine's scaled drawing at scale 1 samples
        // whole texels and writes them by the fillers' own rules, row by row.
        const double dx = static_cast<double>(raw.x) + moveX - target->getOffsetX();
        const double dy = static_cast<double>(raw.y) + moveY - target->getOffsetY();
        target->drawImageScaled(source, dx, dy, sourceRect.width, sourceRect.height, sourceRect.x, sourceRect.y,
                                sourceRect.width, sourceRect.height, std::min(opacity, 255));
        return;
    }
    drawProjectedQuad(*target, *source, full, raw, opacity, blendMode, smoothing, depth);
}

void drawProjectedQuad(image::ImageBitmap& target, const image::Image& source, const gl::Matrix4& full,
                       const Rect& raw, std::int32_t opacity, std::int32_t blendMode, bool smoothing,
                       gl::DepthBuffer* depth) {
    const float x0 = static_cast<float>(raw.x);
    const float y0 = static_cast<float>(raw.y);
    const float x1 = static_cast<float>(raw.right());
    const float y1 = static_cast<float>(raw.bottom());
    const gl::RasterVertex quad[4] = {clipVertex(full, x0, y0), clipVertex(full, x1, y0), clipVertex(full, x1, y1),
                                      clipVertex(full, x0, y1)};

    const Rect writable = target.getWritableRect();
    if (writable.isEmpty()) return;
    // The quad is cut at the clip rectangle's sides but at the image's top and
    // bottom: every row then gets the same edges, spans and steps whichever
    // rows the clip rectangle holds, so an area painted in bands of rows comes
    // out as when it is painted whole. Rows outside the clip are not scanned.
    const gl::Viewport viewport{static_cast<float>(writable.x), 0.0f, static_cast<float>(writable.right()),
                                static_cast<float>(target.getHeight())};
    gl::RasterVertex scratch1[gl::kMaxScanVertices];
    gl::RasterVertex scratch2[gl::kMaxScanVertices];
    gl::RasterVertex poly[gl::kMaxScanVertices];
    const gl::RasterVertex* end = gl::clipPolygonToViewport(
        quad, quad + 4, scratch1, scratch1 + gl::kMaxScanVertices, scratch2, scratch2 + gl::kMaxScanVertices, poly,
        poly + gl::kMaxScanVertices, viewport.left, viewport.top, viewport.right, viewport.bottom);
    const auto count = static_cast<int>(end - poly);
    if (count < 3) return;
    for (int i = 0; i < count; ++i) {
        if (poly[i].q == 0.0f) return;
        gl::projectVertex(poly[i], viewport, 1.0f, 1.0f);
    }

    gl::SpanParams params(target.getPixelAddress(0, 0), target.getPitch(), target.getWidth(),
                          target.getHeight(), source.getPixelAddress(0, 0), source.getPitch(),
                          source.getWidth(), source.getHeight(), depth ? depth->origin : nullptr,
                          depth ? depth->pitchBytes() : 0, depth ? depth->width : 0, depth ? depth->height : 0,
                          std::min(opacity, 255), blendMode);
    const bool translucent = params.opacity < 255;
    const gl::SpanFiller filler =
        depth ? gl::selectSpanFillerDepth(target.getChannelMask(), source.getChannelMask(), blendMode != 0,
                                          translucent, smoothing)
              : gl::selectSpanFiller(target.getChannelMask(), source.getChannelMask(), blendMode != 0,
                                     translucent, smoothing);
    if (!filler) return;

    // The writable rectangle's rows fit in 32 bits: it lies within the image.
    gl::scanPolygon(poly, end, writable.y, static_cast<std::int32_t>(writable.bottom()), filler, params);
}

}  // namespace lumo::imagecompo
