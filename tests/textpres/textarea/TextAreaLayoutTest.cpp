// Where a text area's content lies: the area's edge codes, automatic sizes,
// vertical text from the right edge, the overflow log, the canvas that
// follows the full bounds and the routing of numbered properties.

#include "tests/support/LogCapture.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::TextAreaLayer;
using Area = TextAreaLayer::Area;
constexpr std::int32_t kStart = TextAreaLayer::kAreaStart, kCentre = TextAreaLayer::kAreaCentre,
                       kEnd = TextAreaLayer::kAreaEnd, kAuto = TextAreaLayer::kAreaAuto;

class TextAreaLayoutTest : public TextAreaTest {
protected:
    void place(const Area& area, std::u16string_view text) {
        layer_->setArea(area);
        layer_->appendText(text);
        layer_->update();
    }
    // Lines of text joined by line feeds.
    void appendLines(int count, std::u16string_view line) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) layer_->appendLineBreak();
            layer_->appendText(line);
        }
    }
};

TEST_F(TextAreaLayoutTest, AreaCodesPlaceTheBoxAroundTheLayerOrigin) {
    struct Case {
        Area area;
        lumo::Rect content;
    };
    const Case cases[] = {
        {{kCentre, kEnd, 300, 100}, {-150, -100, 300, 100}},
        {{kStart, kCentre, 301, 101}, {0, -50, 301, 101}},
        {{kEnd, kStart, 40, 30}, {-40, 0, 40, 30}},
        {{7, -9, 40, 30}, {7, -9, 40, 30}},
    };
    for (const Case& c : cases) {
        layer_->setArea(c.area);
        layer_->update();
        EXPECT_EQ(layer_->contentRect(), c.content) << c.area.x << " " << c.area.y;
    }
}

TEST_F(TextAreaLayoutTest, AutomaticWidthAndHeightTakeTheLaidOutExtents) {
    // Four Latin letters of 8 pixels on two lines of a 16-pixel font.
    layer_->setArea(Area{kCentre, kEnd, kAuto, kAuto});
    layer_->appendText(u"ABCD");
    layer_->appendLineBreak();
    layer_->appendText(u"AB");
    layer_->update();
    EXPECT_EQ(layer_->layout().width, 32);  // the candidate narrowed to the widest row
    EXPECT_EQ(layer_->layout().height, 32);
    EXPECT_EQ(layer_->contentRect(), (lumo::Rect{-16, -32, 32, 32}));

    // Only the height automatic: the width stays the area's.
    layer_->setArea(Area{0, 0, 200, kAuto});
    layer_->update();
    EXPECT_EQ(layer_->contentRect(), (lumo::Rect{0, 0, 200, 32}));
}

TEST_F(TextAreaLayoutTest, AnEmptyAutomaticAreaHasAnEmptyContentAndNoCanvas) {
    place(Area{0, 0, kAuto, kAuto}, u"");
    EXPECT_TRUE(layer_->contentRect().isEmpty());
    EXPECT_EQ(layer_->canvas(), nullptr);
    EXPECT_EQ(layer_->getImage(), nullptr);
}

TEST_F(TextAreaLayoutTest, VerticalTextRunsFromTheRightEdge) {
    layer_->setVertical(true);
    layer_->setArea(Area{0, 0, 200, 48});
    // Six full-width characters: three per column of 48 pixels.
    layer_->appendText(u"\u3042\u3044\u3046\u3048\u304a\u304b");
    layer_->update();
    EXPECT_EQ(layer_->contentOriginX(), 200);
    const auto& items = layer_->items();
    ASSERT_EQ(items.size(), 6u);
    // The first column's cells end at the right edge and run down.
    const lumo::Rect first = items[0]->getCellRect().translated(200, 0);
    EXPECT_EQ(first, (lumo::Rect{184, 0, 16, 16}));
    EXPECT_EQ(items[2]->getCellRect().translated(200, 0), (lumo::Rect{184, 32, 16, 16}));
    // The pen point lies its block position left of the origin.
    EXPECT_EQ(items[0]->penX(), -items[0]->y);
    EXPECT_EQ(items[3]->getCellRect().translated(200, 0), (lumo::Rect{168, 0, 16, 16}));
    // An automatic width is the block extent: the columns side by side.
    layer_->setArea(Area{0, 0, kAuto, 48});
    layer_->update();
    EXPECT_EQ(layer_->contentRect(), (lumo::Rect{0, 0, 32, 48}));
}

TEST_F(TextAreaLayoutTest, OverflowOfAFixedAreaIsLoggedWithTheText) {
    std::shared_ptr<CapturingOutput> info = captureLog(u"TextAreaInfo", lumo::log::kLevelInformation);
    std::shared_ptr<CapturingOutput> warnings = captureLog(u"TextAreaWarnings", lumo::log::kLevelWarning);

    // Four lines of 50 pixels fill 400 by 200 exactly: touching edges fit.
    tov::textarealayer::CharAtr big = tov::textarealayer::CharAtr::textDefault();
    big.size = 50;
    layer_->setCharAtr(big);
    layer_->setArea(Area{0, 0, 400, 200});
    appendLines(4, u"fits");
    layer_->update();
    EXPECT_EQ(layer_->layout().height, 200);
    EXPECT_TRUE(info->lines.empty());

    // A fifth line needs 250 pixels.
    layer_->appendLineBreak();
    layer_->appendText(u"over");
    layer_->update();
    EXPECT_EQ(layer_->layout().height, 250);
    ASSERT_EQ(info->lines.size(), 1u);
    EXPECT_EQ(info->lines[0], u"TextAreaLayer contents overflow: fitsfitsfitsfitsover");
    EXPECT_TRUE(warnings->lines.empty());

    // Only a new layout pass logs again.
    layer_->update();
    EXPECT_EQ(info->lines.size(), 1u);
}

TEST_F(TextAreaLayoutTest, AnAutomaticSizeNeverOverflows) {
    std::shared_ptr<CapturingOutput> info = captureLog(u"TextAreaInfo", lumo::log::kLevelInformation);
    for (const Area& area : {Area{0, 0, kAuto, kAuto}, Area{0, 0, 100, kAuto}}) {
        layer_->clearText();
        layer_->setArea(area);
        appendLines(30, u"a line of text that wraps in a narrow box");
        layer_->update();
    }
    layer_->setVertical(true);
    layer_->setArea(Area{0, 0, kAuto, 100});
    appendLines(30, u"\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053");
    layer_->update();
    EXPECT_TRUE(info->lines.empty());
}

TEST_F(TextAreaLayoutTest, TheCanvasCoversTheFullBoundsInLayerCoordinates) {
    layer_->setArea(Area{kCentre, kEnd, 300, 100});
    layer_->update();
    const auto canvas = layer_->canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getWidth(), 300);
    EXPECT_EQ(canvas->getHeight(), 100);
    EXPECT_EQ(canvas->getOffsetX(), 150);
    EXPECT_EQ(canvas->getOffsetY(), 100);
    EXPECT_EQ(layer_->getImage(), canvas);

    // A frame around the box widens the bounds: a new canvas.
    layer_->setTileBackground(0, true, 80, kNinePatch, 10, 6, 12, 8, 0, 0);
    layer_->update();
    EXPECT_EQ(layer_->getFullBounds(), (lumo::Rect{-160, -106, 322, 114}));
    ASSERT_NE(layer_->canvas(), canvas);
    EXPECT_EQ(layer_->canvas()->getWidth(), 322);

    // Moving the area keeps the canvas and moves its origin.
    const auto framed = layer_->canvas();
    layer_->setArea(Area{kStart, kStart, 300, 100});
    layer_->update();
    EXPECT_EQ(layer_->canvas(), framed);
    EXPECT_EQ(framed->getOffsetX(), 10);
    EXPECT_EQ(framed->getOffsetY(), 6);
    // The component shows the picture at its new place.
    EXPECT_EQ(layer_->getBounds(), (lumo::Rect{-10, -6, 322, 114}));
}

TEST_F(TextAreaLayoutTest, ACanvasBeyondTheImageSizeLimitIsNeverMade) {
    layer_->appendText(u"text");
    for (const Area& area : {Area{0, 0, 16385, 8}, Area{0, 0, 16384, 16385}, Area{0, 0, 16384, 16384 + 1}}) {
        layer_->setArea(area);
        layer_->update();
        EXPECT_EQ(layer_->canvas(), nullptr) << area.width << "x" << area.height;
        EXPECT_EQ(layer_->getImage(), nullptr);
    }
    // Back within the limit, the area draws again.
    layer_->setArea(Area{0, 0, 100, 40});
    layer_->update();
    ASSERT_NE(layer_->canvas(), nullptr);
    EXPECT_EQ(layer_->getImage(), layer_->canvas());
}

TEST_F(TextAreaLayoutTest, BackgroundPropertiesComeBeforeTheLayersOwnAndFiltersFollow) {
    layer_->setArea(Area{0, 0, 100, 40});
    layer_->setSingleBackground(0, true, 80, kSingle);
    layer_->update();
    ASSERT_TRUE(layer_->dirty().isEmpty());

    // BG_OPACITY at 80: the background's picture is repainted although the
    // content did not move.
    ASSERT_NE(layer_->propertyInfo(80), nullptr);
    EXPECT_STREQ(layer_->propertyInfo(80)->name, "BG_OPACITY");
    layer_->setProperty(80, 0.5);
    EXPECT_EQ(layer_->getProperty(80), 0.5);
    EXPECT_EQ(layer_->dirty(), (lumo::Rect{10, 20, 64, 32}));

    // A block over the image layer's own numbers hides them.
    layer_->setSingleBackground(1, true, 2, kSingle);
    EXPECT_STREQ(layer_->propertyInfo(2)->name, "BG_OPACITY");
    layer_->setProperty(2, 0.25);
    EXPECT_EQ(layer_->getProperty(2), 0.25);

    // Filter properties from 100.
    layer_->setFilter(1, 0, "BOX_BLUR_FILTER", 100);
    ASSERT_NE(layer_->propertyInfo(100), nullptr);
    layer_->setProperty(100, 2);
    EXPECT_EQ(layer_->filters().getProperty(100), std::optional<std::int32_t>(2));
    EXPECT_EQ(layer_->getProperty(100), 2.0);
}

}  // namespace
}  // namespace velmarin::test
