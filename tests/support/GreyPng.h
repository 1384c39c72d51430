#pragma once
// A writer of 8-bit greyscale PNG files with uncompressed deflate blocks: the
// same pixels always give the same bytes, so a golden image can be compared
// byte for byte and still be opened by any viewer.

#include <cstdint>
#include <string>
#include <vector>

namespace velmarin::test {

// pixels: width * height bytes, rows top-down. Width and height at least 1.
std::string encodeGreyPng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& pixels);

}  // namespace velmarin::test
