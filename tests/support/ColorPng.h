#pragma once
// 8-bit RGB and RGBA PNG files for colour golden pictures: written with
// zlib, read back (only the plain form written here: no interlace, filter 0
// on every row) so that pictures compare by their pixels, whatever zlib
// version compressed them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmarin::test {

struct ColorPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 0;        // 3 (RGB) or 4 (RGBA)
    std::vector<std::uint8_t> pixels;  // rows top-down, channels per pixel
};

std::string encodeColorPng(const ColorPicture& picture);
// Empty when the bytes are not a PNG of the form encodeColorPng writes.
std::optional<ColorPicture> decodeColorPng(const std::string& bytes);

}  // namespace velmarin::test
