#pragma once
// Where an image of a filter chain lies in its layer's coordinates. The
// anchor is the position of the layer's origin in the image's pixels (the
// image's drawing offset), so the image covers the layer rectangle
// (-anchorX, -anchorY, width, height). The four extra values ride along
// unchanged from image to image (the last four of lumo::image::ImageExtraInfo,
// each 1 for an image without one).

#include <array>
#include <cstdint>
#include <memory>

#include "image/Image.h"
#include "image/Rect.h"

namespace tov::imagefilter {

struct FilterFrame {
    std::int32_t anchorX = 0;
    std::int32_t anchorY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<std::int32_t, 4> extra{1, 1, 1, 1};

    // The frame of an image; all zero (extra values 1) for none.
    static FilterFrame of(const lumo::image::Image* image);
    // A frame computed from values that come from the scenario: sizes below 1
    // and sizes the image model refuses give an empty frame (its anchor 0),
    // so no filter is ever asked for an image beyond the limit.
    static FilterFrame make(std::int64_t anchorX, std::int64_t anchorY, std::int64_t width, std::int64_t height,
                            const std::array<std::int32_t, 4>& extra);

    bool isEmpty() const { return width <= 0 || height <= 0; }
    lumo::Rect rect() const;
    // An extra-information record carrying the four values.
    std::unique_ptr<lumo::image::ImageExtraInfo> extraInfo() const;

    friend bool operator==(const FilterFrame&, const FilterFrame&) = default;
};

}  // namespace tov::imagefilter
