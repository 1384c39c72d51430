/*
 * Checks test pictures against committed PNG files, or rewrites those files when the update
 * variable is "1". Grey pictures are compared as encoded bytes; colour pictures are decoded and
 * compared dimension by dimension and pixel by pixel.
 */
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/ColorPng.h"
#include "tests/support/GreyPng.h"

namespace velmarin::test {
namespace {

bool updating() {
    const char* update = std::getenv("VELMARIN_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// A missing file reads as empty, so the comparison fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

void expectGoldenGrey(const std::string& path, std::uint32_t width, std::uint32_t height,
                      const std::vector<std::uint8_t>& pixels) {
    const std::string png = encodeGreyPng(width, height, pixels);
    if (updating()) {
        // While updating, the file is written and nothing is checked.
        std::ofstream(path, std::ios::binary) << png;
        return;
    }
    EXPECT_TRUE(readFile(path) == png) << "differs from " << path;
}

void expectGoldenColor(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                       const std::vector<std::uint8_t>& pixels) {
    if (updating()) {
        std::ofstream(path, std::ios::binary) << encodeColorPng(ColorPicture{width, height, channels, pixels});
        return;
    }
    const std::optional<ColorPicture> committed = decodeColorPng(readFile(path));
    ASSERT_TRUE(committed.has_value()) << "no picture in " << path;
    ASSERT_EQ(committed->width, width) << path;
    ASSERT_EQ(committed->height, height) << path;
    ASSERT_EQ(committed->channels, channels) << path;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (committed->pixels[i] == pixels[i]) continue;
        // With 3 channels and width 4, index 17 is pixel 5, that is (1, 1), channel 2.
        const std::size_t pixel = i / channels;
        ADD_FAILURE() << path << ": pixel (" << pixel % width << ", " << pixel / width << ") channel " << i % channels
                      << " is " << int{pixels[i]} << ", the picture has " << int{committed->pixels[i]};
        // Only the first differing value is reported.
        return;
    }
}

}  // namespace velmarin::test
