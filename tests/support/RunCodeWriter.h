#pragma once
// Encodes pixels as the run codes of the run-coded image formats: a table of
// one int32 row offset per row, then each row's uint16 run count and runs.

#include <cstdint>
#include <vector>

namespace velmarin::test {

// 24-bit runs {skip, n, n pixels}: pixels are tightly packed rows of blue,
// green, red; a pixel whose opaque flag is 0 is skipped (transparent).
std::vector<std::uint8_t> encodeRunCodesRgb(std::uint32_t width, std::uint32_t height,
                                            const std::vector<std::uint8_t>& pixels,
                                            const std::vector<std::uint8_t>& opaque);

// 32-bit runs: tightly packed rows of blue, green, red, alpha; alpha 0 becomes
// a transparent run, 255 an opaque 3-byte run, anything else a 4-byte run.
std::vector<std::uint8_t> encodeRunCodesArgb(std::uint32_t width, std::uint32_t height,
                                             const std::vector<std::uint8_t>& pixels);

}  // namespace velmarin::test
