// Text layers painted over the screen, pinned as one picture: left, centred
// and right text in boxes with margins, a shadowed and an outlined line, two
// lines aligned to the bottom right, and a vertical column.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/layers/image/ImageLayerFixture.h"
#include "tests/layers/text/TextLayerFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SimdSwitch.h"

namespace {

namespace p = tov::imageprop;
// The compared frame is the top-left 320 x 200 of the 640 x 480 screen, which holds every placed
// layer.
constexpr std::int32_t kLayerWidth = 320;
constexpr std::int32_t kLayerHeight = 200;

class TextLayerPictureTest : public velmarin::test::TextLayerTest {
protected:
    tov::TextLayer& place(std::int32_t id, std::int32_t x, std::int32_t y, const std::u16string& text,
                          const lumo::Rect& rect, bool vertical = false) {
        // Each layer gets the main font at size 20, margins 8, 4, 8, 4 and the mask background,
        // and is added under the graph area. The returned reference stays valid only while the
        // manager holds the layer, since the local pointer ends here.
        std::shared_ptr<tov::TextLayer> layer = newLayer();
        layer->setFont(u"main", 20, 0, 400, false, false, vertical);
        layer->setText(text);
        layer->setTextRect(rect);
        layer->setMargins(8, 4, 8, 4);
        layer->setProperty(p::kX, x);
        layer->setProperty(p::kY, y);
        layer->setProperty(p::kVisible, 1);
        layer->setProperty(p::kImage, velmarin::test::kMask);
        EXPECT_TRUE(manager.addLayerNoFlag(id, layer));
        manager.attachToParentLayer(layer.get(), tov::LayerManager::kGraphAreaId);
        return *layer;
    }

    std::vector<std::uint8_t> frame() {
        // Paints the whole tree onto a blank screen, then copies the 320 x 200 corner as R, G, B
        // bytes row by row, stepping 640 pixels per row.
        const auto screen = velmarin::test::blankScreen();
        velmarin::test::paintTree(*tree.screenArea(), screen);
        const std::vector<std::uint32_t> pixels = velmarin::test::rgbPixels(*screen);
        std::vector<std::uint8_t> bytes;
        for (std::int32_t y = 0; y < kLayerHeight; ++y) {
            for (std::int32_t x = 0; x < kLayerWidth; ++x) {
                const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * 640 + x];
                bytes.insert(bytes.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                           static_cast<std::uint8_t>(rgb)});
            }
        }
        return bytes;
    }
};

TEST_F(TextLayerPictureTest, AlignmentsShadowOutlineAndColumns) {
    // The picture of the portable paths: the SIMD scaled draw of the 32-bit
    // text onto the 24-bit screen rounds its own way.
    const velmarin::test::SimdSwitch portable(false);
    const lumo::Rect box{0, 0, 150, 32};
    for (std::int32_t align = 0; align < 3; ++align) {
        // Three boxes sit 36 pixels apart, at y 4, 40 and 76, each 32 high, with horizontal
        // alignment 0, 1 and 2 under vertical alignment 1.
        tov::TextLayer& layer = place(1 + align, 4, 4 + 36 * align, u"Align 文字", box);
        layer.setAlignment(1, align);
        layer.applyProperties();
    }
    tov::TextLayer& shadow = place(4, 160, 4, u"Shadow 影", box);
    shadow.rasterizer().setSecondColor(0x00000000u);
    tov::setShadowAndOutline(shadow, true, std::nullopt);
    shadow.applyProperties();
    tov::TextLayer& outline = place(5, 160, 40, u"Outline 縁", box);
    outline.rasterizer().setColor(0xFFFFE040u);
    outline.rasterizer().setSecondColor(0x00802020u);
    tov::setShadowAndOutline(outline, std::nullopt, true);
    outline.applyProperties();
    // This box is 84 high, so it ends at y 196, inside the 200-row frame; both alignments are 2
    // and the line spacing is 6.
    tov::TextLayer& corner = place(6, 4, 112, u"Two\nlines", lumo::Rect{0, 0, 150, 84});
    corner.setAlignment(2, 2);
    corner.rasterizer().setLineSpacing(6);
    corner.applyProperties();
    // The last setFont argument true asks for vertical text; the column spans x 200 to 280 and y
    // 80 to 196.
    tov::TextLayer& column = place(7, 200, 80, u"縦書き\nです", lumo::Rect{0, 0, 80, 116}, true);
    column.setAlignment(1, 1);
    column.applyProperties();

    velmarin::test::expectGoldenColor(std::string(VELMARIN_LAYERS_TEST_DATA) + "/text_layers.png", kLayerWidth, kLayerHeight,
                                      3, frame());
}

}  // namespace
