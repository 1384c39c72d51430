#pragma once
// fillRect for shapes whose rectangles are computed in 64 bits: the rectangle
// is cut to the target's clip ∩ bounds first, so whatever reaches fillRect
// fits its int32 arguments.

#include <algorithm>
#include <cstdint>

#include "image/ImageBitmap.h"

namespace lumo::image::shape_detail {

inline void fillRectAt(ImageBitmap& target, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                       ColorARGB color) {
    if (w <= 0 || h <= 0) return;
    const Rect clip = target.getWritableRect();
    const std::int64_t ox = target.getOffsetX(), oy = target.getOffsetY();
    const std::int64_t left = std::max<std::int64_t>(x + ox, clip.x);
    const std::int64_t top = std::max<std::int64_t>(y + oy, clip.y);
    const std::int64_t right = std::min<std::int64_t>(x + ox + w, clip.right());
    const std::int64_t bottom = std::min<std::int64_t>(y + oy + h, clip.bottom());
    if (left >= right || top >= bottom) return;
    const std::int64_t dx = left - ox, dy = top - oy;
    constexpr std::int64_t lo = INT32_MIN, hi = INT32_MAX;
    if (dx < lo || dx > hi || dy < lo || dy > hi) return;  // no int32 drawing coordinate reaches it
    target.fillRect(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                    static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top), color);
}

}  // namespace lumo::image::shape_detail
