#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/GreyPng.h"

namespace velmarin::test {

namespace {

void expectGoldenPng(const std::string& path, const std::string& png) {
    if (const char* update = std::getenv("VELMARIN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << png;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream committed;
    committed << in.rdbuf();
    EXPECT_TRUE(committed.str() == png) << "differs from " << path;
}

}  // namespace

void expectGoldenGrey(const std::string& path, std::uint32_t width, std::uint32_t height,
                      const std::vector<std::uint8_t>& pixels) {
    expectGoldenPng(path, encodeGreyPng(width, height, pixels));
}

void expectGoldenRgb(const std::string& path, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint8_t>& pixels) {
    expectGoldenPng(path, encodeRgbPng(width, height, pixels));
}

}  // namespace velmarin::test
