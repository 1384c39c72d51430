#pragma once
// Pixel rows for the resampling tests. The rows are packed into one heap block
// of exactly the size they need, so under AddressSanitizer any read before the
// first or after the last pixel is reported; bottom-up planes store row 0 last
// and step by a negative pitch.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "image/kernels/StretchStep.h"

namespace lumo::image::resample_test {

struct PixelPlane {
    std::int32_t width, height, bytes;
    bool bottomUp;
    std::unique_ptr<std::uint8_t[]> block;

    PixelPlane(std::int32_t w, std::int32_t h, std::int32_t bytesPerPixel, bool bottomUp_ = false)
        : width(w),
          height(h),
          bytes(bytesPerPixel),
          bottomUp(bottomUp_),
          block(new std::uint8_t[static_cast<std::size_t>(w) * h * bytesPerPixel]()) {}

    std::int32_t pitch() const { return bottomUp ? -width * bytes : width * bytes; }
    std::size_t size() const { return static_cast<std::size_t>(width) * height * bytes; }
    std::uint8_t* at(std::int32_t x, std::int32_t y) const {
        const std::int32_t row = bottomUp ? height - 1 - y : y;
        return block.get() + (static_cast<std::ptrdiff_t>(row) * width + x) * bytes;
    }
    // Pixel (0, 0) (the block's last row when bottom-up).
    std::uint8_t* origin() const { return at(0, 0); }

    void fillRandom(std::mt19937& rng) {
        for (std::size_t i = 0; i < size(); ++i) {
            // Biased toward 0 and 255 so that every shortcut of the write rules runs.
            const std::uint32_t r = rng();
            block[i] = (r & 7) == 0 ? 0 : (r & 7) == 1 ? 255 : static_cast<std::uint8_t>(r >> 8);
        }
    }
    PixelPlane copy() const {
        PixelPlane p(width, height, bytes, bottomUp);
        for (std::size_t i = 0; i < size(); ++i) p.block[i] = block[i];
        return p;
    }
};

// The whole of s stretched onto the whole of t, less the insets.
inline StretchArgs stretchWhole(const PixelPlane& t, const PixelPlane& s, std::int32_t left = 0, std::int32_t top = 0,
                                std::int32_t right = 0, std::int32_t bottom = 0) {
    return {t.origin(), t.pitch(), 0,       0,        t.width, t.height, s.origin(), s.pitch(),
            0,          0,         s.width, s.height, left,    top,      right,      bottom};
}

}  // namespace lumo::image::resample_test
