/*
 * Tests text and image labels under a sheet that gives them two pixels of padding and a white
 * body. Text labels take their colour and line spacing from the style. Their preferred size is the
 * text measure or the font height, plus padding. They let clicks through to what lies beneath.
 * Image labels scale the image's size by style percentages or fixed lengths, and the loader
 * supplies images named by an id. Painting is checked by reading pixels from a 40 x 24 canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "image/shapes/PixelAccess.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/FakeFontBackend.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/TextLabel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::addButton;
using velmarin::test::WidgetTree;

// Labels on a white body, with two pixels of padding all round.
constexpr const char* kSheet = R"(
TextLabel {
    padding-left: 2px; padding-top: 2px; padding-right: 2px; padding-bottom: 2px;
    background-shape: FilledRectShape { color: #ffffffff; color-body: #ffffffff; border-width: 0px; };
}
ImageLabel {
    padding-left: 2px; padding-top: 2px; padding-right: 2px; padding-bottom: 2px;
    background-shape: FilledRectShape { color: #ffffffff; color-body: #ffffffff; border-width: 0px; };
}
TextLabel.clear { text-color: #00ff0000; }
TextLabel.loose { text-line-space: 4; }
TextLabel.spaced { text-line-space: 4px; text-color: #ffff0000; }
ImageLabel.half { image-width: 50%; image-opacity: 50%; }
ImageLabel.five { image-src: ImageId { id: 5; }; }
ImageLabel.plain { image-opacity: 128; image-height: 7px; }
)";

// Holds a widget tree with a 300 x 200 root, plus the fake font state and glyph cache that every
// renderer made here shares.
class LabelTest : public velmarin::test::GlobalSheetTest {
protected:
    LabelTest() {
        addToolkitRules(kSheet);
        tree_.root->setBounds(0, 0, 300, 200);
    }

    // Each call makes a new renderer over the same fake font state and cache; with no height set,
    // it measures 16 high, as the preferred-size test shows.
    std::shared_ptr<TextRenderer> renderer() {
        TextRenderer::Settings s;
        s.face = u"Fake";
        return std::make_shared<TextRenderer>(s, std::make_unique<image::test::FakeFontBackend>(font_), cache_);
    }
    TextLabel* textLabel(const std::string& styleClass) {
        auto* label = new TextLabel(tree_.root, "", styleClass);
        label->release();
        label->setTextRenderer(renderer());
        return label;
    }
    // A summary of painted pixels: how many are inked, how many are off the expected colour ramp,
    // and the lowest green, which marks the strongest coverage.
    struct Ink {
        int pixels = 0;      // not white
        int off = 0;         // not a shade between white and the colour
        std::uint32_t darkest = 0xFFu;  // the lowest green, the ink's coverage
    };
    // The painted label's pixels against text of colour rgb over white.
    static Ink inkOf(UIComponent& label, std::uint32_t rgb) {
        // The label paints onto black, so any pixel not covered by its white body or by its text
        // stays black and counts as off.
        screen2d::Canvas canvas(std::shared_ptr<image::ImageBitmap>(velmarin::test::blackCanvas(40, 24)));
        label.paintSelf(canvas);
        Ink ink;
        for (std::int32_t y = 0; y < 24; ++y)
            for (std::int32_t x = 0; x < 40; ++x) {
                const std::uint32_t c = image::getPixelRGB(*canvas.getImage(), x, y);
                if (c == 0xFFFFFFu) continue;
                ++ink.pixels;
                const std::uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
                // Black text over white gives greys with r == g == b. Red text keeps r at 0xFF
                // with g == b, so half red is (0xFF, 0x80, 0x80).
                const bool shade = g == b && (rgb == 0 ? r == g : r == 0xFF);
                if (!shade) ++ink.off;
                ink.darkest = std::min(ink.darkest, g);
            }
        return ink;
    }

    std::shared_ptr<image::test::FakeFontState> font_ = std::make_shared<image::test::FakeFontState>();
    image::GlyphCache cache_;
    WidgetTree tree_;
};

TEST_F(LabelTest, TextColourAndSpacingComeFromTheStyle) {
    TextLabel* plain = textLabel("");
    TextLabel* clear = textLabel("clear");
    TextLabel* loose = textLabel("loose");
    TextLabel* spaced = textLabel("spaced");
    // With no text-color in the style, text is opaque black; line spacing defaults to 2.
    EXPECT_EQ(plain->getTextColor(), 0xFF000000u);
    EXPECT_EQ(plain->getLineSpacing(), 2);
    EXPECT_EQ(loose->getLineSpacing(), 2) << "a plain number is no pixel length";
    EXPECT_EQ(spaced->getLineSpacing(), 4);
    EXPECT_TRUE(plain->isMouseTransparent());
    // The label does not take the Enter key.
    EXPECT_FALSE(plain->key(imagecompo::KeyEvent{nullptr, 0, 13, false, 0}));

    for (TextLabel* label : {plain, clear, spaced}) {
        label->setBounds(0, 0, 40, 24);
        label->setText(u"AA");
    }
    const Ink black = inkOf(*plain, 0x000000u);
    EXPECT_GT(black.pixels, 0);
    EXPECT_EQ(black.off, 0);
    EXPECT_LT(black.darkest, 0x10u) << "opaque black";
    // Alpha 0 in #00ff0000 leaves no ink at all.
    EXPECT_EQ(inkOf(*clear, 0xFF0000u).pixels, 0);
    const Ink red = inkOf(*spaced, 0xFF0000u);
    EXPECT_GT(red.pixels, 0);
    EXPECT_EQ(red.off, 0);
    EXPECT_LT(red.darkest, 0x10u);
}

TEST_F(LabelTest, TextPrefersItsMeasureOrTheFontHeight) {
    TextLabel* label = textLabel("");
    // Empty: no width, the font's height (16), with the padding.
    EXPECT_EQ(label->getPreferredSize(), (Size{4, 16 + 4}));
    label->setText(u"AA");
    // The fake font advances each character by half the size: 8 + 8 for "AA", plus 4 of padding.
    EXPECT_EQ(label->getPreferredSize().width, 16 + 4);
    label->setTextRenderer(nullptr);
    // Without a renderer, only the padding counts.
    EXPECT_EQ(label->getPreferredSize(), (Size{4, 4}));
}

TEST_F(LabelTest, ClicksPassThroughATextLabelToTheButtonBelow) {
    auto* button = addButton(tree_.root, "under", {10, 10, 30, 30});
    TextLabel* label = textLabel("");
    label->setPosition(0, 0);
    label->setBounds(0, 0, 60, 60);
    // The label covers the button at (20, 20). Being mouse-transparent, it lets the hit test reach
    // the button.
    const auto hit = tree_.root->hitTest(20, 20, imagecompo::InputableComponent::kMouseLeftBit);
    EXPECT_EQ(hit.component, button);
}

TEST_F(LabelTest, ImageSizeOpacityAndStretch) {
    velmarin::test::InstalledLoader installed;
    auto* half = new ImageLabel(tree_.root, "", "half");
    half->release();
    auto* plain = new ImageLabel(tree_.root, "", "plain");
    plain->release();
    EXPECT_EQ(half->getPreferredSize(), (Size{4, 4})) << "no image: the insets alone";
    // 50% of 255 gives 127, rounded down, while the plain number 128 is taken as is.
    EXPECT_EQ(half->getImageOpacity(), 127);
    EXPECT_EQ(plain->getImageOpacity(), 128);

    std::shared_ptr<image::Image> picture = velmarin::test::markedImage(200, 10, 0xFF0000FFu);
    half->setImage(picture);
    plain->setImage(picture);
    // Half is scaled by width only: 200 × 50% = 100, with the height kept at 10. Plain fixes the
    // height at 7 and keeps the width of 200.
    EXPECT_EQ(half->getPreferredSize(), (Size{100 + 4, 10 + 4}));
    EXPECT_EQ(plain->getPreferredSize(), (Size{200 + 4, 7 + 4}));

    // Stretched over the whole content rectangle (2, 2, 36, 20), whatever
    // the preferred size; the padding keeps the white body.
    half->setBounds(0, 0, 40, 24);
    screen2d::Canvas canvas(std::shared_ptr<image::ImageBitmap>(velmarin::test::blackCanvas(40, 24)));
    half->paintSelf(canvas);
    const image::ImageBitmap& out = *canvas.getImage();
    // Both (1, 1) and (38, 22) lie in the padding, so they stay white.
    EXPECT_EQ(image::getPixelRGB(out, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(image::getPixelRGB(out, 38, 22), 0xFFFFFFu);
    // (37, 21) is the last pixel of the content rectangle, which runs from x 2 to 37 and y 2 to
    // 21.
    const std::uint32_t inside = image::getPixelRGB(out, 37, 21);
    EXPECT_NE(inside, 0xFFFFFFu);
    // Blue at half opacity over white leaves blue near 0xFF and red near 0x80.
    EXPECT_GT(inside & 0xFFu, 0xF0u) << "blue over white at about half";
    EXPECT_LT((inside >> 16) & 0xFFu, 0x90u);
    EXPECT_GT((inside >> 16) & 0xFFu, 0x70u);
}

TEST_F(LabelTest, ImageMarginsWidenTheFullSize) {
    auto* label = new ImageLabel(tree_.root, "", "half");
    label->release();
    std::shared_ptr<image::Image> picture = velmarin::test::markedImage(20, 10, 0xFF0000FFu);
    auto info = std::make_unique<image::ImageExtraInfo>();
    // The first four values widen the image by 4 and 6 across and by 1 and 3 down: (20 + 10) × 50%
    // = 15 wide and 10 + 4 = 14 high.
    info->values = {4, 1, 6, 3, 100, 100, 100, 100};
    picture->setExtraInfo(std::move(info));
    label->setImage(picture);
    // Width (20 + 4 + 6) at 50%, height 10 + 1 + 3.
    EXPECT_EQ(label->getPreferredSize(), (Size{15 + 4, 14 + 4}));
}

TEST_F(LabelTest, ImageIdComesThroughTheLoader) {
    velmarin::test::InstalledLoader installed;
    // Id 5 is the id that the "five" style names.
    installed.loader->images[5] = velmarin::test::markedImage(8, 6, 0xFF00FF00u);
    auto* none = new ImageLabel(tree_.root, "", "");
    none->release();
    EXPECT_EQ(none->getImage(), nullptr);
    // A label with no image id never asks the loader.
    EXPECT_EQ(installed.loader->loads, 0) << "no id, no question";
    auto* five = new ImageLabel(tree_.root, "", "five");
    five->release();
    EXPECT_EQ(five->getImage(), installed.loader->images[5]);
    EXPECT_EQ(five->getPreferredSize(), (Size{8 + 4, 6 + 4}));
}

}  // namespace
}  // namespace lumo::zaf
