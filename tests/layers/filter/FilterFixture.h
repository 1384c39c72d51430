#pragma once
// Pictures and a scenario for the filter tests: a scenario whose resource 0
// ("blend") is a 6 x 4 32-bit picture drawn at (-2, -1) and resource 1
// ("mask") an 8 x 8 8-bit ramp, both read from an "SGF0" container.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBARGB.h"
#include "scenario/file/SecReader.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

enum FilterResource : std::int32_t { kBlendResource = 0, kMaskResource = 1 };

// A 32-bit picture of the given size whose layer origin lies at (ax, ay) in
// its pixels. Colours vary with the seed; alpha is 255 when opaque, else varied.
std::shared_ptr<lumo::image::ImageBARGB> makeLayerPicture(std::int32_t w, std::int32_t h, std::int32_t ax,
                                                          std::int32_t ay, std::uint32_t seed, bool opaque);
// Every raw pixel, row by row, as 0xAARRGGBB.
std::vector<std::uint32_t> pixelsOf(const lumo::image::Image& image);

class FilterScenarioTest : public testing::Test {
protected:
    void SetUp() override;

    TempDir dir_;
    tov::SecReader reader_;
};

}  // namespace velmarin::test
