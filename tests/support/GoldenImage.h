#pragma once
// Compares greyscale or RGB pixels with a committed PNG picture, byte for byte;
// VELMARIN_UPDATE_GOLDEN=1 in the environment rewrites the picture instead.

#include <cstdint>
#include <string>
#include <vector>

namespace velmarin::test {

// pixels: width * height bytes, rows top-down.
void expectGoldenGrey(const std::string& path, std::uint32_t width, std::uint32_t height,
                      const std::vector<std::uint8_t>& pixels);
// pixels: width * height * 3 bytes, red, green, blue, rows top-down.
void expectGoldenRgb(const std::string& path, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint8_t>& pixels);

}  // namespace velmarin::test
