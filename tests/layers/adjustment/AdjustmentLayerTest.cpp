/*
 * Tests the adjustment layer on its own. Property values are set first and committed by update();
 * the tests check how the committed values are rounded and clamped, and how unknown indices read
 * back. Bounds are derived from origin, scale and size. Each of modes 1 to 4 must rewrite a 24- or
 * 32-bit canvas exactly as the matching image operation does, under both settings of the SIMD
 * switch. Some settings must leave the canvas untouched. A saved record must reload every property
 * and survive damaged copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "layers/adjustment/AdjustmentLayer.h"
#include "layers/manager/CommonLayerProperties.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "screen/screen2d/Canvas.h"
#include "tests/layers/RecordDamage.h"
#include "tests/support/SimdSwitch.h"

namespace {

using lumo::Rect;
using tov::AdjustmentLayer;
using A = tov::AdjustmentLayer;

// Creates the layer through its type, so it starts with the type's default property values.
std::shared_ptr<AdjustmentLayer> newLayer() {
    tov::AdjustmentLayerType type;
    return std::static_pointer_cast<AdjustmentLayer>(type.create());
}

// Values take effect only at update(), so every value is set first and then committed once.
void set(AdjustmentLayer& layer, const std::vector<std::pair<int, double>>& values) {
    for (const auto& [index, value] : values) layer.setProperty(index, value);
    layer.update();
}

TEST(AdjustmentLayerTest, PropertiesCommitAsTheirIntegersAndRanges) {
    auto layer = newLayer();
    // These defaults come from a fresh layer: indices 0 and 17 read -1, opacity reads 1, noise A
    // 7, color A 255 and index 39 reads 0. The bounds are empty and the layer takes no input.
    EXPECT_EQ(layer->getProperty(0), -1.0);
    EXPECT_EQ(layer->getProperty(17), -1.0);
    EXPECT_EQ(layer->getProperty(A::kOpacity), 1.0);
    EXPECT_EQ(layer->getProperty(A::kNoiseA), 7.0);
    EXPECT_EQ(layer->getProperty(A::kColorA), 255.0);
    EXPECT_EQ(layer->getProperty(39), 0.0);
    EXPECT_TRUE(layer->getBounds().isEmpty());
    EXPECT_FALSE(layer->isInputEnabled());
    EXPECT_TRUE(layer->isMouseTransparent());

    layer->setProperty(A::kMode, 7);
    EXPECT_EQ(layer->getProperty(A::kMode), 7.0);  // pending values read back as given
    layer->update();
    // On commit the mode is clamped into 0..4: 7 becomes 4 and, below, -2 becomes 0.
    EXPECT_EQ(layer->mode(), 4);
    set(*layer, {{A::kMode, -2}});
    EXPECT_EQ(layer->mode(), 0);
    set(*layer, {{A::kMode, 2.9}, {A::kHue, -3.5}, {A::kOpacity, 0.5}, {40, 9}});
    // A mode of 2.9 commits as 2, and a hue of -3.5 reads back as -4. Opacity 0.5 is stored as 128
    // and reads back as 128/255. Index 40 is out of range and reads 0.
    EXPECT_EQ(layer->mode(), 2);
    EXPECT_EQ(layer->getProperty(A::kHue), -4.0);
    EXPECT_EQ(layer->opacity(), 128);
    EXPECT_EQ(layer->getProperty(A::kOpacity), 128.0 / 255.0);
    EXPECT_EQ(layer->getProperty(40), 0.0);
}

// The first two rows fit x = sox − sox·sx and width = width·sx cut to an integer. For example, row
// two gives x = 10 − 10×0.5 = 5, width 41×0.5 = 20.5 → 20, y = 20 − 30 = −10 and height 11×1.5 =
// 16.5 → 16.
TEST(AdjustmentLayerTest, TheRectangleScalesAboutTheOrigin) {
    struct Case {
        double sox, sx, width, soy, sy, height;
        Rect bounds;
    };
    const Case cases[] = {
        {100, 2, 50, 0, 1, 30, {-100, 0, 100, 30}},
        {10, 0.5, 41, 20, 1.5, 11, {5, -10, 20, 16}},
        {0, 1, 2147483647.0, 0, 1, 2147483647.0, {0, 0, 2147483647, 2147483647}},
        {0, 3, 2147483647.0, 0, -1, 10, {0, 0, 0, 0}},  // beyond the int32 range or negative: empty
        {-2147483648.0, 4, 10, -2147483648.0, -1, -10, {0, -2147483647 - 1, 40, 10}},
    };
    for (const Case& c : cases) {
        // A fresh layer for each case, so no earlier value carries over.
        auto layer = newLayer();
        set(*layer, {{A::kSox, c.sox}, {A::kSx, c.sx}, {A::kWidth, c.width}, {A::kSoy, c.soy}, {A::kSy, c.sy},
                     {A::kHeight, c.height}});
        EXPECT_EQ(layer->getBounds(), c.bounds) << c.sox << " " << c.sx;
    }
}

// A 32-bit or 24-bit canvas with a gradient, an adjustment layer painted
// into it at an offset, against the same operation from a copy.
class AdjustmentModeTest : public testing::TestWithParam<bool> {};

// Every channel varies with x or y, and alpha with x (90 + x). A pixel changed in the wrong place
// or by the wrong formula therefore shows up as different bytes.
std::shared_ptr<lumo::image::ImageBitmap> gradient(bool alpha) {
    std::shared_ptr<lumo::image::ImageBitmap> image;
    if (alpha) {
        image = lumo::image::ImageBARGB::create(64, 40, false);
    } else {
        image = lumo::image::ImageBRGB::create(64, 40, 1, false);
    }
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
            std::uint8_t* q = image->getPixelAddress(x, y);
            q[0] = static_cast<std::uint8_t>(x * 4);
            q[1] = static_cast<std::uint8_t>(y * 6);
            q[2] = static_cast<std::uint8_t>(255 - x * 3);
            if (alpha) q[3] = static_cast<std::uint8_t>(90 + x);
        }
    return image;
}

// Copies only width × pixel-size bytes of each row, so any row padding is left out of the
// comparison.
std::vector<std::uint8_t> bytesOf(const lumo::image::ImageBitmap& image) {
    std::vector<std::uint8_t> bytes;
    const std::int32_t size = image.getType() == lumo::image::kImageTypeBARGB ? 4 : 3;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        const std::uint8_t* row = image.getPixelAddress(0, y);
        bytes.insert(bytes.end(), row, row + image.getWidth() * size);
    }
    return bytes;
}

TEST_P(AdjustmentModeTest, EachModeRewritesTheCanvasAsItsImageOperation) {
    // The parameter sets the SIMD switch, so every case runs under both of its values.
    velmarin::test::SimdSwitch simd(GetParam());
    // The layer's rectangle (-3, -2, 40, 30) falls at (7, 5) of a canvas drawn at offset (10, 7).
    const std::vector<std::pair<int, double>> common = {{A::kSox, 3},     {A::kSoy, 2},       {A::kSx, 2},
                                                        {A::kSy, 2},      {A::kWidth, 20},    {A::kHeight, 15},
                                                        {A::kHue, 300},   {A::kSaturation, 180}, {A::kLightness, -40},
                                                        {A::kPhase, 77},  {A::kColorB, 300},  {A::kColorG, 128},
                                                        {A::kColorR, -5}, {A::kNoiseB, 1},    {A::kNoiseR, 6},
                                                        {A::kBlendMode, 0}};
    // Origin 3 with scale 2 gives x = 3 − 3×2 = −3 and width 20×2 = 40; likewise y = −2 and height
    // 30. Adding the canvas offset (10, 7) moves the rectangle to (7, 5).
    const std::int32_t dx = 7, dy = 5, w = 40, h = 30;
    for (bool alpha : {false, true}) {
        for (std::int32_t mode = 1; mode <= 4; ++mode) {
            auto layer = newLayer();
            set(*layer, common);
            set(*layer, {{A::kMode, mode}, {tov::kPropVisible, 1}});
            ASSERT_EQ(layer->getBounds(), (Rect{-3, -2, 40, 30}));

            const auto canvasImage = gradient(alpha);
            canvasImage->setOffset(10, 7);
            lumo::screen2d::Canvas canvas(canvasImage);
            layer->paintSelf(canvas);

            // The expected image is built by applying the same operation to a copy of an untouched
            // gradient.
            const auto source = gradient(alpha);
            const auto expected = gradient(alpha);
            // Color B 300 is clamped to 0xFF, color G 128 gives 0x80 and color R -5 is clamped to
            // 0, so the tint is 0x000080FF. The noise fill uses the same tint with the default
            // alpha 255.
            const lumo::image::ColorARGB tint = 0x000080FF;
            lumo::image::NoiseSelectors selectors;
            // Each selector is its noise property times 8: blue 1 gives 8, red 6 gives 48, and the
            // default alpha of 7 gives 56.
            selectors.blue = 8;
            selectors.red = 48;
            selectors.alpha = 56;
            switch (mode) {
                case 1: expected->colorize(source.get(), dx, dy, dx, dy, w, h, 300, 180, -40); break;
                case 2: expected->adjustHsl(source.get(), dx, dy, dx, dy, w, h, 300, 180, -40); break;
                case 3: expected->fillNoiseMode(dx, dy, w, h, 0xFF0080FF, selectors, 77, 0); break;
                default: expected->applyToneTable(source.get(), dx, dy, dx, dy, w, h, tint); break;
            }
            // The offset is cleared before reading back, so both images are compared from their
            // own origin.
            canvasImage->setOffset(0, 0);
            EXPECT_EQ(bytesOf(*canvasImage), bytesOf(*expected)) << "mode " << mode << " alpha " << alpha;
            if (alpha && mode == 3) {
                // Pixel (20, 20) lies inside the rectangle, and the 0xFF alpha of the noise color
                // is written into the 32-bit canvas.
                EXPECT_EQ(canvasImage->getPixelAddress(20, 20)[3], 255);
            }
        }
    }
}

TEST_P(AdjustmentModeTest, ModeZeroOpacityZeroAndAnEmptyRectangleChangeNothing) {
    velmarin::test::SimdSwitch simd(GetParam());
    // Mode 0, opacity 0 and a zero-sized rectangle each leave the canvas as it was.
    const std::vector<std::vector<std::pair<int, double>>> idle = {
        {{A::kMode, 0}, {A::kWidth, 30}, {A::kHeight, 30}},
        {{A::kMode, 1}, {A::kWidth, 30}, {A::kHeight, 30}, {A::kOpacity, 0}},
        {{A::kMode, 4}, {A::kWidth, 0}, {A::kHeight, 0}},
    };
    for (const auto& values : idle) {
        auto layer = newLayer();
        set(*layer, values);
        const auto image = gradient(true);
        lumo::screen2d::Canvas canvas(image);
        layer->paintSelf(canvas);
        EXPECT_EQ(bytesOf(*image), bytesOf(*gradient(true)));
    }
}

INSTANTIATE_TEST_SUITE_P(Simd, AdjustmentModeTest, testing::Bool());

TEST(AdjustmentLayerTest, SavedRecordsKeepEveryPropertyAndDamagedOnesFailCleanly) {
    auto layer = newLayer();
    // Indices 1 to 4 set x, depth and the other common properties. The loop then gives every layer
    // index a distinct value, skipping 15 up to kWidth, and kMode is set last so it is not left at
    // index·3 − 50.
    std::vector<std::pair<int, double>> values = {{1, 12}, {2, -7}, {3, 40}, {4, 1}, {A::kBlendMode, 3},
                                                  {A::kOpacity, 0.5}, {A::kSx, 1.5}, {A::kSy, 0.25}};
    for (int index = A::kSox; index < A::kPropertyCount; ++index)
        if (index < 15 || index >= A::kWidth) values.emplace_back(index, index * 3 - 50);
    values.emplace_back(A::kMode, 3);
    set(*layer, values);
    lumo::io::ByteArrayOutputStream out;
    layer->save(out);
    const std::vector<std::uint8_t> good(out.data(), out.data() + out.size());
    // 8 + 39 × 8 = 320 bytes.
    ASSERT_EQ(good.size(), 8u + 39u * 8u);

    tov::AdjustmentLayerType type;
    auto loaded = std::dynamic_pointer_cast<AdjustmentLayer>(velmarin::test::loadLayerRecord(type, good));
    ASSERT_NE(loaded, nullptr);
    for (int index = 0; index < A::kPropertyCount; ++index)
        EXPECT_EQ(loaded->getProperty(index), layer->getProperty(index)) << index;
    // Depth 40 and x 12 are the values given to common properties 3 and 1 above.
    EXPECT_EQ(loaded->getDepth(), 40);
    EXPECT_EQ(loaded->getX(), 12);
    EXPECT_EQ(loaded->getBounds(), layer->getBounds());
    velmarin::test::expectDamagedRecordsFailCleanly(type, good);
}

}  // namespace
