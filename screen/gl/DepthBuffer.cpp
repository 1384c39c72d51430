/*
 * Allocates the cells after checking that sizes, row offsets and the byte pitch stay in range,
 * then fills whole rows or a clipped rectangle with kFar; the cells start unset until one of the
 * clears runs.
 */
#include "screen/gl/DepthBuffer.h"

#include <algorithm>
#include <cstddef>

#include "image/ImageMemory.h"
#include "image/Rect.h"

namespace lumo::gl {

DepthBuffer::DepthBuffer(std::int32_t width, std::int32_t height) : DepthBuffer(width, height, width) {}

DepthBuffer::DepthBuffer(std::int32_t width, std::int32_t height, std::int32_t pitch) {
    if (width < 0 || height < 0 || pitch < width) throw image::ImageSizeError();
    // pitchBytes must fit int32, and every cell must be addressable.
    constexpr std::int64_t kMaxPitch = std::numeric_limits<std::int32_t>::max() / sizeof(std::int32_t);
    // The largest pitch is 2147483647 / 4 = 536870911 cells, whose pitchBytes, 2147483644, still
    // fits int32.
    if (pitch > kMaxPitch) throw image::ImageSizeError();
    const std::int64_t cells = std::int64_t{pitch} * height;
    if (cells > static_cast<std::int64_t>(PTRDIFF_MAX / sizeof(std::int32_t))) throw image::ImageSizeError();
    memory_ = std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(cells));
    origin = memory_.get();
    this->width = width;
    this->height = height;
    this->pitch = pitch;
}

void DepthBuffer::clear() {
    for (std::int32_t y = 0; y < height; ++y) std::fill_n(row(y), width, kFar);
}

void DepthBuffer::clearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    Rect area;
    // Cutting to the buffer first keeps every row pointer in range: clearRect(-5, 2, 10, 3) on an
    // 8x8 buffer fills columns 0 to 4 of rows 2 to 4.
    intersectRects(area, Rect{x, y, w, h}, Rect{0, 0, width, height});
    if (area.isEmpty()) return;
    for (std::int32_t r = area.y; r < area.y + area.height; ++r) std::fill_n(row(r) + area.x, area.width, kFar);
}

}  // namespace lumo::gl
