#pragma once
// Text areas over a scenario of frame pictures and fonts over the fake glyph
// source (its own glyph cache). Pictures, each a 32-bit opaque image with its
// own colour pattern, read from an "SGF0" container:
//   0 "lt" 16x14, 1 "ct" 8x14, 2 "rt" 12x14, 3 "lm" 16x8, 4 "cm" 8x8,
//   5 "rm" 12x8, 6 "lb" 16x10, 7 "cb" 8x10, 8 "rb" 12x10 (a nine-patch),
//   9 "single" 64x32 whose rectangle is (10, 20, 64, 32),
//   10 "dot" 1x14, 11 "icon" 20x24 whose rectangle is (-2, -4, 20, 24),
//   12 "white" 16x16 opaque white.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/MessageSpeed.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/text/GlyphCache.h"
#include "scenario/file/SecReader.h"
#include "tests/support/FakeFontBackend.h"
#include "tests/support/KeyMapsGuard.h"
#include "tests/support/TempDir.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace velmarin::test {

inline constexpr std::int32_t kLT = 0, kCT = 1, kRT = 2, kLM = 3, kCM = 4, kRM = 5, kLB = 6, kCB = 7, kRB = 8,
                             kSingle = 9, kDot = 10, kIcon = 11, kWhite = 12, kPictureCount = 13;

// The nine pictures of the frame, LT to RB.
inline constexpr std::int32_t kNinePatch[9] = {kLT, kCT, kRT, kLM, kCM, kRM, kLB, kCB, kRB};

// Every pixel of an image as 0xAARRGGBB (32-bit) or 0xRRGGBB (24-bit).
std::vector<std::uint32_t> pixelsOf(const lumo::image::Image& image);
// A 32-bit canvas of one colour.
std::unique_ptr<lumo::image::ImageBARGB> canvas32(std::int32_t w, std::int32_t h, std::uint32_t argb = 0xFF000000);
std::unique_ptr<lumo::image::ImageBRGB> canvas24(std::int32_t w, std::int32_t h);
// Compares the area's canvas with the golden picture of that name in the
// test data folder.
void expectGoldenArea(const tov::textarealayer::TextAreaLayer& layer, const std::string& name);

class TextAreaTest : public testing::Test {
protected:
    TextAreaTest();
    ~TextAreaTest() override;

    // A new layer over the fixture's shared objects.
    std::shared_ptr<tov::textarealayer::TextAreaLayer> newLayer();
    std::shared_ptr<lumo::image::Image> picture(std::int32_t index) const;
    tov::textarealayer::FontFactory fonts();

    // The text area's widgets make the current key map on their first key.
    KeyMapsGuard keyMaps_;
    TempDir dir_;
    tov::SecReader reader_;
    std::shared_ptr<lumo::image::test::FakeFontState> fontState_ = std::make_shared<lumo::image::test::FakeFontState>();
    std::unique_ptr<lumo::image::GlyphCache> cache_ = std::make_unique<lumo::image::GlyphCache>();
    std::shared_ptr<tov::MessageSpeed> speed_ = std::make_shared<tov::MessageSpeed>();
    std::shared_ptr<tov::MessageHistoryBuffer> history_ = std::make_shared<tov::MessageHistoryBuffer>();
    std::shared_ptr<tov::VirtualFontNameTable> fontNames_ = std::make_shared<tov::VirtualFontNameTable>();
    std::shared_ptr<tov::textarealayer::TextAreaLayer> layer_;
};

}  // namespace velmarin::test
