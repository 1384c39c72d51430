/*
 * Tests the text layer itself, without commands. It checks when the layer renders, how a
 * background image resizes it and which properties it describes. It also checks how font-table
 * changes reach it and how records save, load and reject damage. Layers come from the fixture's
 * newLayer or shownLayer and are never registered. Rendering happens on applyProperties or
 * refreshTextImage and is checked through argbPixels and inkCount.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "image/text/FontDesc.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "tests/layers/RecordDamage.h"
#include "tests/layers/image/ImageLayerFixture.h"
#include "tests/layers/text/TextLayerFixture.h"

namespace {

using velmarin::test::argbPixels;
using velmarin::test::inkCount;
namespace p = tov::imageprop;

class TextLayerBasicsTest : public velmarin::test::TextLayerTest {};

TEST_F(TextLayerBasicsTest, ShowsNothingUntilTheRectangleHasAnArea) {
    std::shared_ptr<tov::TextLayer> layer = newLayer();
    // A fresh layer takes input and is not mouse transparent before any text or rectangle is set.
    EXPECT_TRUE(layer->isInputEnabled());
    EXPECT_FALSE(layer->isMouseTransparent());
    layer->setText(u"Hello");
    layer->applyProperties();
    EXPECT_EQ(layer->getImage(), nullptr);
    // A zero height is no area, so the image stays null; 80 x 24 then gives an image of exactly
    // that size.
    layer->setTextRect(lumo::Rect{0, 0, 80, 0});
    layer->applyProperties();
    EXPECT_EQ(layer->getImage(), nullptr);

    layer->setTextRect(lumo::Rect{0, 0, 80, 24});
    layer->applyProperties();
    ASSERT_NE(layer->getImage(), nullptr);
    EXPECT_EQ(layer->getImage()->getWidth(), 80);
    EXPECT_EQ(layer->getImage()->getHeight(), 24);
    EXPECT_GT(inkCount(layer->getImage().get()), 20u);
}

TEST_F(TextLayerBasicsTest, BackgroundPropertyEnlargesTheImageAndMinusOneRemovesIt) {
    std::shared_ptr<tov::TextLayer> layer = shownLayer(u"Hi", lumo::Rect{4, 4, 30, 20});
    EXPECT_EQ(layer->getProperty(p::kImage), -1.0);
    // The property reads back the fractional value until applyProperties stores it as the whole
    // index kRoom.
    layer->setProperty(p::kImage, static_cast<double>(velmarin::test::kRoom) + 0.75);
    EXPECT_EQ(layer->getProperty(p::kImage), static_cast<double>(velmarin::test::kRoom) + 0.75);
    layer->applyProperties();
    EXPECT_EQ(layer->getProperty(p::kImage), velmarin::test::kRoom);
    ASSERT_NE(layer->getImage(), nullptr);
    // The room is 64 x 48 at its origin: the whole image, opaque outside the text too.
    EXPECT_EQ(layer->getImage()->getWidth(), 64);
    EXPECT_EQ(layer->getImage()->getHeight(), 48);
    const std::vector<std::uint32_t> pixels = argbPixels(layer->getImage().get());
    // Index 47 * 64 + 63 = 3071 is the bottom-right pixel; it and the top-left pixel are both
    // opaque.
    EXPECT_EQ(pixels[47 * 64 + 63] >> 24, 0xFFu);
    EXPECT_EQ(pixels[0] >> 24, 0xFFu);

    // -1 drops the background, and the image falls back to the rectangle's 30 x 20.
    layer->setProperty(p::kImage, -1);
    layer->applyProperties();
    ASSERT_NE(layer->getImage(), nullptr);
    EXPECT_EQ(layer->getImage()->getWidth(), 30);
    EXPECT_EQ(layer->getImage()->getHeight(), 20);
    EXPECT_EQ(layer->backgroundIndex(), -1);
    // An index that names no image leaves no background.
    layer->setProperty(p::kImage, 99);
    layer->applyProperties();
    EXPECT_EQ(layer->getImage()->getWidth(), 30);
}

TEST_F(TextLayerBasicsTest, DescribesOnlyTheCommonProperties) {
    std::shared_ptr<tov::TextLayer> layer = newLayer();
    // Indices 0 to 17 match the common table, and index 0 is an image resource.
    for (int index = 0; index <= 17; ++index)
        EXPECT_EQ(layer->propertyInfo(index), tov::commonLayerPropertyInfo(index)) << index;
    EXPECT_EQ(layer->propertyInfo(0)->resourceKind, tov::LayerPropertyInfo::kImage);
    // Any index past the common ones has no description.
    for (int index : {18, 23, 24, 45, 71, 100}) EXPECT_EQ(layer->propertyInfo(index), nullptr) << index;
}

TEST_F(TextLayerBasicsTest, FontTableChangesReachTheLayerAtOnce) {
    std::shared_ptr<tov::TextLayer> layer = newLayer();
    ASSERT_TRUE(layer->setFont(u"main", 24, 0, 400, false, false, false));
    EXPECT_EQ(layer->rasterizer().getFontDesc().face, u"IPAGothic");
    layer->setText(u"文字");
    layer->setTextRect(lumo::Rect{0, 0, 60, 30});
    layer->applyProperties();
    const std::vector<std::uint32_t> gothic = argbPixels(layer->getImage().get());

    // The remap of main takes effect only when pumpMessages runs the queued events. The given name
    // and size stay, while the face and the pixels change.
    fonts_->setFontName(u"main", u"IPAMincho");
    velmarin::test::pumpMessages();
    EXPECT_EQ(layer->rasterizer().getFontDesc().face, u"IPAMincho");
    EXPECT_EQ(layer->givenFontName(), u"main");
    EXPECT_EQ(layer->rasterizer().getFontDesc().size, 24);
    EXPECT_NE(argbPixels(layer->getImage().get()), gothic);

    // The layer goes: events queued for it are dropped with it.
    fonts_->setFontName(u"main", u"IPAGothic");
    layer.reset();
    velmarin::test::pumpMessages();
}

TEST_F(TextLayerBasicsTest, AFaceThatCannotBeOpenedKeepsThePreviousFont) {
    std::shared_ptr<tov::TextLayer> layer = shownLayer(u"Hello", lumo::Rect{0, 0, 80, 24});
    const std::vector<std::uint32_t> before = argbPixels(layer->getImage().get());
    // Size 100000 cannot be opened, so setFont returns false. The given name reads main, but the
    // rasterizer keeps size 16, so a refresh draws the same pixels.
    EXPECT_FALSE(layer->setFont(u"main", 100000, 0, 400, false, false, false));
    EXPECT_EQ(layer->givenFontName(), u"main");
    EXPECT_EQ(layer->rasterizer().getFontDesc().size, 16);
    layer->refreshTextImage();
    EXPECT_EQ(argbPixels(layer->getImage().get()), before);
}

TEST_F(TextLayerBasicsTest, SavingAndLoadingReproducesTheImage) {
    std::shared_ptr<tov::TextLayer> layer = newLayer();
    layer->setText(u"AB\nC");
    layer->setTextRect(lumo::Rect{2, 3, 90, 60});
    ASSERT_TRUE(layer->setFont(u"main", 18, 0, 700, true, false, false));
    lumo::image::TextRasterizer& r = layer->rasterizer();
    r.setUnderline(true);
    r.setColor(0xFF3366CCu);
    r.setSecondColor(0xFF000000u);
    r.setSecondOffset(2, 2);
    r.setLineSpacing(5);
    r.setCharSpacing(1);
    layer->setAlignment(1, 2);
    layer->setMargins(3, 4, 5, 6);
    layer->setProperty(p::kImage, velmarin::test::kMask);
    layer->setProperty(p::kX, 40);
    layer->applyProperties();
    // Remapping main after rendering makes the face IPAMincho, while the name the scenario gave
    // stays main.
    fonts_->setFontName(u"main", u"IPAMincho");
    velmarin::test::pumpMessages();
    const std::vector<std::uint8_t> record = velmarin::test::savedLayerRecord(*layer);

    // The record names the font as the scenario gave it.
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    // The skip reaches the font-name field of this record.
    lumo::io::skipFully(in, 8 + 4 + 8 + 16);
    EXPECT_EQ(lumo::io::readWString(in, 100), u"main");

    const auto loaded = std::dynamic_pointer_cast<tov::TextLayer>(velmarin::test::loadLayerRecord(*type_, record));
    ASSERT_NE(loaded, nullptr);
    // The font desc, background, X and pixels all match, and saving the loaded layer again gives
    // the same bytes.
    EXPECT_EQ(loaded->rasterizer().getFontDesc(), r.getFontDesc());
    EXPECT_EQ(loaded->backgroundIndex(), velmarin::test::kMask);
    EXPECT_EQ(loaded->getX(), 40);
    EXPECT_EQ(argbPixels(loaded->getImage().get()), argbPixels(layer->getImage().get()));
    EXPECT_EQ(velmarin::test::savedLayerRecord(*loaded), record);
}

TEST_F(TextLayerBasicsTest, DamagedRecordsFailCleanly) {
    std::shared_ptr<tov::TextLayer> layer = shownLayer(u"Hi", lumo::Rect{0, 0, 24, 16});
    const std::vector<std::uint8_t> good = velmarin::test::savedLayerRecord(*layer);
    // Every text layer opens a face (a few milliseconds): fewer mutations
    // than for other records keep the test short; the fuzz harness takes
    // text records too.
    velmarin::test::expectDamagedRecordsFailCleanly(*type_, good, velmarin::test::ForeignRecord::kThrows, 200);

    // A text length over 1,048,576 units, and one beyond the bytes left.
    for (std::uint32_t length : {1048577u, 1048576u, 0xFFFFFFFFu}) {
        std::vector<std::uint8_t> bytes = good;
        // The length goes into bytes 8 to 11 low byte first, so 1048577 is written as 01 00 10 00;
        // each length must throw IOFormatException.
        for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<std::uint8_t>(length >> (8 * i));
        EXPECT_THROW(velmarin::test::loadLayerRecord(*type_, bytes), lumo::io::IOFormatException) << length;
    }
}

TEST_F(TextLayerBasicsTest, RectanglesBeyondTheImageLimitShowNothing) {
    std::shared_ptr<tov::TextLayer> layer = shownLayer(u"Hello", lumo::Rect{0, 0, 80, 24});
    ASSERT_NE(layer->getImage(), nullptr);
    // Widths or heights of 16385 are refused, while 16384 with height 8 renders. An x of INT_MIN
    // is refused, but INT_MIN + 1 with width 12 renders.
    const struct {
        lumo::Rect rect;
        bool shown;
    } cases[] = {
        {{0, 0, 16385, 10}, false},
        {{0, 0, 16384, 16385}, false},
        {{0, 0, 16384, 16384 + 1}, false},
        {{INT_MIN, 0, 10, 10}, false},
        {{0, INT_MIN, 10, 10}, false},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false},
        {{INT_MIN + 1, -5, 12, 12}, true},
        {{0, 0, 16384, 8}, true},
    };
    for (const auto& c : cases) {
        layer->setTextRect(c.rect);
        layer->applyProperties();
        EXPECT_EQ(layer->getImage() != nullptr, c.shown) << c.rect.x << " " << c.rect.width;
    }
    // Margins and spacings at the ends of their range draw nothing and fail nothing.
    layer->setTextRect(lumo::Rect{0, 0, 80, 24});
    // After extreme margins and spacings the image is still not null; the second round flips every
    // sign.
    layer->setMargins(INT_MAX, INT_MIN, INT_MAX, INT_MIN);
    layer->rasterizer().setLineSpacing(INT_MAX);
    layer->rasterizer().setCharSpacing(INT_MIN);
    layer->setAlignment(2, 2);
    layer->refreshTextImage();
    ASSERT_NE(layer->getImage(), nullptr);
    layer->setMargins(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
    layer->rasterizer().setCharSpacing(INT_MAX);
    layer->refreshTextImage();
    EXPECT_NE(layer->getImage(), nullptr);
}

}  // namespace
