#pragma once
// Writes the pixel blocks of the run-coded image formats: one int32 offset per
// row from the start of the block, then per row a uint16 run count and the
// runs. Rows are given run by run, or encoded from plain pixels.

#include <cstdint>
#include <vector>

namespace velmarin::test {

// A run of the 24-bit run format: transparent pixels to skip, then opaque
// pixels (3 bytes each, blue, green, red).
struct CrgbRun {
    std::uint16_t transparent = 0;
    std::vector<std::uint8_t> pixels;
};

// A run of the flagged format: transparent (no bytes), opaque (3 bytes a
// pixel) or alpha (4 bytes a pixel, blended by their alpha).
struct CargbRun {
    enum Kind { Transparent, Opaque, Alpha } kind = Transparent;
    std::uint16_t count = 0;  // below 2^14
    std::vector<std::uint8_t> pixels;
};

std::vector<std::uint8_t> writeRunCodedCrgb(const std::vector<std::vector<CrgbRun>>& rows);
std::vector<std::uint8_t> writeRunCodedCargb(const std::vector<std::vector<CargbRun>>& rows);

// 24-bit runs from tightly packed rows of blue, green, red; a pixel whose
// opaque flag is 0 is skipped (transparent).
std::vector<std::uint8_t> encodeRunCodesRgb(std::uint32_t width, std::uint32_t height,
                                            const std::vector<std::uint8_t>& pixels,
                                            const std::vector<std::uint8_t>& opaque);

// Flagged runs from tightly packed rows of blue, green, red, alpha: alpha 0
// becomes a transparent run, 255 an opaque 3-byte run, anything else a 4-byte
// run.
std::vector<std::uint8_t> encodeRunCodesArgb(std::uint32_t width, std::uint32_t height,
                                             const std::vector<std::uint8_t>& pixels);

}  // namespace velmarin::test
