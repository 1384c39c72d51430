// Ranges of items: their rectangles row by row, hit tests through the
// component's transform, highlights drawn and taken away again.

#include "layers/image/ImageLayerProperties.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::TextAreaLayer;
using Area = TextAreaLayer::Area;

// Twelve full-width kana of 16 pixels: six to a row of 96.
constexpr std::u16string_view kKana = u"\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053\u3055\u3057";

class TextAreaRangesTest : public TextAreaTest {
protected:
    TextAreaRangesTest() {
        layer_->setArea(Area{20, 10, 96, 100});
        layer_->appendText(kKana);
        showAll();
        layer_->update();
    }
    void showAll() {
        for (const auto& item : layer_->items()) {
            if (item->isShown()) continue;
            item->setShown(true);
            lumo::uniteRects(layer_->pendingDirty(), layer_->pendingDirty(), item->getBounds());
        }
    }
};

TEST_F(TextAreaRangesTest, ARangeHasOneRectanglePerRow) {
    auto range = layer_->addInlineRange(9, 3);
    EXPECT_EQ(range->from, 3u);
    EXPECT_EQ(range->to, 9u);
    const std::vector<lumo::Rect> rects = layer_->getInlineRangeRects(*range);
    // Items 3 to 5 close the first row, 6 to 8 open the second.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (lumo::Rect{20 + 48, 10, 48, 16}));
    EXPECT_EQ(rects[1], (lumo::Rect{20, 10 + 16, 48, 16}));

    EXPECT_TRUE(layer_->getInlineRangeRects(*layer_->addInlineRange(4, 4)).empty());
    // Ends past the items are clamped.
    auto tail = layer_->addInlineRange(10, 50);
    EXPECT_EQ(tail->to, 12u);
    EXPECT_EQ(layer_->getInlineRangeRects(*tail), (std::vector<lumo::Rect>{{20 + 64, 26, 32, 16}}));
}

TEST_F(TextAreaRangesTest, ACleredRangeHasNoRectanglesAndNeverHits) {
    auto range = layer_->addInlineRange(0, 6);
    EXPECT_TRUE(layer_->hitTestInlineRange(*range, 25, 15));
    layer_->clearText();
    EXPECT_EQ(range->layer, nullptr);
    EXPECT_TRUE(layer_->getInlineRangeRects(*range).empty());
    EXPECT_FALSE(layer_->hitTestInlineRange(*range, 25, 15));
    // A range of another layer is not this one's.
    auto other = newLayer();
    other->appendText(kKana);
    auto foreign = other->addInlineRange(0, 6);
    EXPECT_TRUE(layer_->getInlineRangeRects(*foreign).empty());
    EXPECT_FALSE(layer_->hitTestInlineRange(*foreign, 25, 15));
}

TEST_F(TextAreaRangesTest, HitTestsMapThePointThroughTheTransform) {
    auto range = layer_->addInlineRange(3, 9);
    struct Case {
        std::int32_t x, y;
        bool hit;
    };
    // Edges: left and top inside, right and bottom outside.
    for (const Case& c : {Case{68, 10, true}, Case{115, 25, true}, Case{116, 10, false}, Case{67, 10, false},
                          Case{20, 26, true}, Case{67, 41, true}, Case{68, 26, false}, Case{20, 42, false}}) {
        EXPECT_EQ(layer_->hitTestInlineRange(*range, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    // Scaled twice about the layer origin, the same rows lie twice as far out.
    layer_->setProperty(tov::imageprop::kSx, 2);
    layer_->setProperty(tov::imageprop::kSy, 2);
    layer_->update();
    EXPECT_TRUE(layer_->hitTestInlineRange(*range, 2 * 68 + 1, 2 * 10 + 1));
    EXPECT_FALSE(layer_->hitTestInlineRange(*range, 68, 10));
    // A transform without inverse maps nothing.
    layer_->setProperty(tov::imageprop::kSx, 0);
    layer_->update();
    EXPECT_FALSE(layer_->hitTestInlineRange(*range, 0, 0));
}

TEST_F(TextAreaRangesTest, AHighlightTintsItsRowsUntilItIsRemoved) {
    const std::vector<std::uint32_t> plain = pixelsOf(*layer_->canvas());
    auto range = layer_->addInlineRange(3, 9);
    layer_->highlightInlineRange(range);
    EXPECT_EQ(layer_->dirty(), (lumo::Rect{20, 10, 96, 32}));
    layer_->update();
    const std::vector<std::uint32_t> tinted = pixelsOf(*layer_->canvas());
    const lumo::Rect content = layer_->contentRect();
    const std::vector<lumo::Rect> rects = layer_->getInlineRangeRects(*range);
    for (std::int32_t y = 0; y < content.height; ++y) {
        for (std::int32_t x = 0; x < content.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * content.width + x;
            const bool inside = rects[0].containsPoint(x + 20, y + 10) || rects[1].containsPoint(x + 20, y + 10);
            if (!inside) {
                ASSERT_EQ(tinted[i], plain[i]) << x << "," << y;
                continue;
            }
            // Red at half alpha over the text: red never falls, alpha at least half.
            ASSERT_GE((tinted[i] >> 24) & 0xFF, 0x80u) << x << "," << y;
            ASSERT_GE((tinted[i] >> 16) & 0xFF, (plain[i] >> 16) & 0xFF) << x << "," << y;
            ASSERT_NE(tinted[i], plain[i]) << x << "," << y;
        }
    }
    layer_->removeInlineRange(range);
    EXPECT_TRUE(layer_->highlightedRanges().empty());
    layer_->update();
    EXPECT_EQ(pixelsOf(*layer_->canvas()), plain);
}

TEST_F(TextAreaRangesTest, HighlightsFollowTheTextWhenItIsLaidOutAgain) {
    auto range = layer_->addInlineRange(0, 2);
    layer_->highlightInlineRange(range);
    layer_->update();
    // The box moves right: the old and new places are repainted.
    layer_->setArea(Area{60, 10, 96, 100});
    layer_->update();
    const std::vector<std::uint32_t> pixels = pixelsOf(*layer_->canvas());
    // The canvas is the content box, so the highlight's rows start at its corner.
    EXPECT_GE(pixels[0] >> 24, 0x80u);
    EXPECT_GE((pixels[0] >> 16) & 0xFF, 0x80u);
    layer_->clearInlineRanges();
    EXPECT_EQ(layer_->dirty(), layer_->getFullBounds());
}

}  // namespace
}  // namespace velmarin::test
