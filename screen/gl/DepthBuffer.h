#pragma once
// The depth buffer of a canvas: one signed 32-bit cell per canvas pixel, a
// smaller value being nearer. Cell (x, y) lies at origin + y * pitch + x.
//
// The rasteriser below this library sees only the plain fields (origin,
// width, height, pitch), so they stay public and mean exactly that.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace lumo::gl {

class DepthBuffer {
public:
    static constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();

    // A buffer of width x height cells, not cleared; rows are pitch cells
    // apart (pitch >= width; the one-argument form packs them). Negative or
    // unaddressable sizes throw lumo::image::ImageSizeError.
    DepthBuffer(std::int32_t width, std::int32_t height);
    DepthBuffer(std::int32_t width, std::int32_t height, std::int32_t pitch);
    DepthBuffer(const DepthBuffer&) = delete;
    DepthBuffer& operator=(const DepthBuffer&) = delete;

    // Stores kFar in the first width cells of every row; cells between the
    // width and the pitch are left alone.
    void clear();
    // Stores kFar in the rectangle, cut to the buffer.
    void clearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

    std::int32_t* row(std::int32_t y) const { return origin + static_cast<std::ptrdiff_t>(y) * pitch; }
    std::int32_t pitchBytes() const { return pitch * static_cast<std::int32_t>(sizeof(std::int32_t)); }

    std::int32_t* origin = nullptr;  // cell (0, 0)
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;  // cells from one row to the next

private:
    std::unique_ptr<std::int32_t[]> memory_;
};

}  // namespace lumo::gl
