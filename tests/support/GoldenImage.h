#pragma once
// Compares pixels with a committed PNG picture; VELMARIN_UPDATE_GOLDEN=1 in
// the environment rewrites the picture instead.

#include <cstdint>
#include <string>
#include <vector>

namespace velmarin::test {

// pixels: width * height bytes, rows top-down.
void expectGoldenGrey(const std::string& path, std::uint32_t width, std::uint32_t height,
                      const std::vector<std::uint8_t>& pixels);

// pixels: width * height * channels bytes (3: R, G, B; 4: R, G, B, A), rows
// top-down. Compared pixel by pixel; a failure names the first pixel that
// differs.
void expectGoldenColor(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                       const std::vector<std::uint8_t>& pixels);

}  // namespace velmarin::test
