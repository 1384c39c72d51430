/*
 * Builds filter frames from images and from computed values, and turns a frame back into a layer
 * rectangle or an extra-information record. make() rejects sizes below 1, sizes the image model
 * refuses and edges outside int32, so later code can cast and add without overflow.
 */
#include "layers/filter/FilterFrame.h"

namespace tov::imagefilter {

FilterFrame FilterFrame::of(const lumo::image::Image* image) {
    FilterFrame frame;
    if (image == nullptr) return frame;
    frame.anchorX = image->getOffsetX();
    frame.anchorY = image->getOffsetY();
    frame.width = image->getWidth();
    frame.height = image->getHeight();
    if (const lumo::image::ImageExtraInfo* info = image->getExtraInfo()) {
        // Only values 4 to 7 of the record travel with a frame; without a record, the defaults of
        // 1 stay.
        for (std::size_t i = 0; i < 4; ++i) frame.extra[i] = info->values[4 + i];
    }
    return frame;
}

FilterFrame FilterFrame::make(std::int64_t anchorX, std::int64_t anchorY, std::int64_t width, std::int64_t height,
                              const std::array<std::int32_t, 4>& extra) {
    FilterFrame frame;
    frame.extra = extra;
    // An empty frame still carries the extra values, so they keep riding along past a stage that
    // produced nothing.
    if (width < 1 || height < 1 || !lumo::image::isImageSizeAllowed(width, height)) return frame;
    // The frame's rectangle must have all its edges in the int32 range; one
    // beyond it lies outside every area that can be drawn anyway.
    const auto edgesFit = [](std::int64_t anchor, std::int64_t size) {
        // The left edge is -anchor, so an anchor of the int32 minimum fails here because its
        // negation does not fit. Example: anchor 5 and width 10 give edges -5 and 5, which both
        // fit.
        const std::int64_t left = -anchor;
        return anchor == lumo::saturateToInt32(anchor) && left == lumo::saturateToInt32(left) &&
               left + size == lumo::saturateToInt32(left + size);
    };
    if (!edgesFit(anchorX, width) || !edgesFit(anchorY, height)) return frame;
    frame.anchorX = static_cast<std::int32_t>(anchorX);
    frame.anchorY = static_cast<std::int32_t>(anchorY);
    frame.width = static_cast<std::int32_t>(width);
    frame.height = static_cast<std::int32_t>(height);
    return frame;
}

lumo::Rect FilterFrame::rect() const {
    // The negation is done in 64 bits and saturated, since negating the int32 minimum overflows.
    return lumo::Rect{lumo::saturateToInt32(-std::int64_t{anchorX}), lumo::saturateToInt32(-std::int64_t{anchorY}),
                      width, height};
}

std::unique_ptr<lumo::image::ImageExtraInfo> FilterFrame::extraInfo() const {
    auto info = std::make_unique<lumo::image::ImageExtraInfo>();
    // Fills the same slots 4 to 7 that of() reads, so a frame survives a round trip through an
    // image.
    for (std::size_t i = 0; i < 4; ++i) info->values[4 + i] = extra[i];
    return info;
}

}  // namespace tov::imagefilter
