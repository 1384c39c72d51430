#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/text/freetype/FontFreeType.h"
#include "tests/support/FakeFontBackend.h"
#include "tests/support/GoldenImage.h"
#include "toolkit/text/TextRenderer.h"

namespace lumo::zaf {
namespace {

using image::test::FakeFontBackend;
using image::test::FakeFontState;

std::vector<std::uint8_t> greenOf(const image::ImageBitmap& image) {
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x) out.push_back(image.getPixelAddress(x, y)[1]);
    return out;
}

std::unique_ptr<image::ImageBRGB> canvas() { return image::ImageBRGB::create(100, 60, 4, false); }

// The fake at size 16: ascent 12, height 16; "A" advances 8 with 6 x 12 ink
// from x = 1; U+3042 advances 16 with 14 x 14 ink.
class TextRendererTest : public ::testing::Test {
protected:
    std::unique_ptr<TextRenderer> make(const TextRenderer::Settings& settings) {
        auto r = std::make_unique<TextRenderer>(settings, std::make_unique<FakeFontBackend>(state_), cache_);
        r->setColor(0xFFFFFFFF);
        return r;
    }
    static TextRenderer::Settings fake() {
        TextRenderer::Settings s;
        s.face = u"Fake";
        return s;
    }

    std::shared_ptr<FakeFontState> state_ = std::make_shared<FakeFontState>();
    image::GlyphCache cache_;
};

TEST_F(TextRendererTest, SettingsReachTheRasteriser) {
    TextRenderer::Settings s = fake();
    s.width = 5;
    s.height = 20;
    s.weight = 700;
    s.italic = true;
    s.fixedPitch = true;
    s.bodyShiftX = 3;
    s.bodyShiftY = -2;
    s.decorationShiftX = 9;
    s.decorationBlurWidth = 2;
    s.decorationBlurHeight = 1;
    s.decorationBlurScale = 4;
    auto r = make(s);
    const image::FontDesc& d = r->getFontDesc();
    EXPECT_EQ(d.face, u"Fake");
    EXPECT_EQ(d.size, 20);
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.weight, 700);
    EXPECT_EQ(d.flags, image::kFontFlagItalic | image::kFontFlagFixedPitch);
    EXPECT_EQ(r->getLineSpacing(), 2);
    // Size 20: "A" has 8 x 15 ink from x = 1, 15 above the baseline. The
    // body pass moves it by (3, -2); the decoration pass, once it has a
    // colour, by (9, 0), widened by 2 on each side and by 1 above and below.
    EXPECT_EQ(r->getGlyphBounds(u'A'), (Rect{4, -17, 8, 15}));
    r->setSecondColor(0xFF000000);
    EXPECT_EQ(r->getGlyphBounds(u'A'), (Rect{4, -17, 16, 18}));
}

TEST_F(TextRendererTest, SetFaceRebuildsOnlyForANewFace) {
    TextRenderer::Settings s = fake();
    s.height = 24;
    s.weight = 300;
    auto r = make(s);
    ASSERT_EQ(state_->opens, 1);
    r->setFace(u"Fake");
    EXPECT_EQ(state_->opens, 1);
    r->setFace(u"Other");
    EXPECT_EQ(state_->opens, 2);
    EXPECT_EQ(state_->lastFace, u"Other");
    EXPECT_EQ(r->getFontDesc().face, u"Other");
    EXPECT_EQ(r->getFontDesc().size, 24);
    EXPECT_EQ(r->getFontDesc().weight, 300);
    // A face that cannot be opened keeps the old font.
    r->setFace(u"NoSuchFace");
    EXPECT_EQ(r->getFontDesc().face, u"Other");
    EXPECT_EQ(r->getFontHeight(), 24);
}

TEST_F(TextRendererTest, BearingsAddUpToTheAdvance) {
    TextRenderer::Settings s = fake();
    s.bodyShiftX = 2;
    s.bodyBlurWidth = 1;
    s.bodyBlurHeight = 1;
    auto r = make(s);
    // Ink 6 (14) wide from x = 1, blurred by 1 on each side, moved 2 right.
    std::int32_t left = -1, ink = -1, right = -1;
    r->measureText(u'A', &left, &ink, &right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(ink, 8);
    EXPECT_EQ(right, -2);
    r->measureText(0x3042, &left, &ink, &right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(ink, 16);
    EXPECT_EQ(right, -2);
    for (char32_t ch : {char32_t{u'A'}, char32_t{0x3042}, char32_t{u' '}, char32_t{0xFFFF}}) {
        r->measureText(ch, &left, &ink, &right);
        EXPECT_EQ(left + ink + right, r->getGlyphAdvanceX(ch)) << static_cast<std::uint32_t>(ch);
    }
    EXPECT_EQ(r->getGlyphAdvanceX(0xFFFF), 0);
    ink = 0;
    r->measureText(u'A', nullptr, &ink, nullptr);
    EXPECT_EQ(ink, 8);

    // Vertical writing measures along y with the vertical advance.
    ASSERT_TRUE(r->setFont(u"Fake", 16, 0, 400, false, false, true));
    std::int32_t top = 0, height = 0, bottom = 0;
    r->measureText(u'A', &top, &height, &bottom);
    EXPECT_EQ(top, 0);     // ink from y = 1, blurred 1 up
    EXPECT_EQ(height, 8);  // 6 + 2
    EXPECT_EQ(top + height + bottom, r->getGlyphAdvanceY(u'A'));
}

TEST_F(TextRendererTest, PositionsAreTheLineBoxCorner) {
    auto r = make(fake());
    auto drawn = canvas(), expected = canvas();
    r->drawText(*drawn, 10, 20, u'A');
    r->drawGlyph(*expected, 10, 32, u'A');  // baseline at the ascent
    EXPECT_EQ(greenOf(*drawn), greenOf(*expected));

    drawn = canvas();
    expected = canvas();
    r->drawTextWithMode(*drawn, 10, 4, u"A\nA", 9);
    EXPECT_EQ(r->getLineSpacing(), 2);  // restored
    r->setLineSpacing(9);
    r->drawText(*expected, 10, 16, u"A\nA", 0, 0);
    r->setLineSpacing(2);
    EXPECT_EQ(greenOf(*drawn), greenOf(*expected));

    // Vertical: the pen sits the ascent left of x.
    ASSERT_TRUE(r->setFont(u"Fake", 16, 0, 400, false, false, true));
    drawn = canvas();
    expected = canvas();
    r->drawText(*drawn, 40, 10, u'A');
    r->drawGlyph(*expected, 28, 10, u'A');
    EXPECT_EQ(greenOf(*drawn), greenOf(*expected));
    drawn = canvas();
    expected = canvas();
    r->drawTextWithMode(*drawn, 40, 10, u"A\nA", 0);
    r->setLineSpacing(0);
    r->drawText(*expected, 28, 10, u"A\nA", 0, 0);
    EXPECT_EQ(greenOf(*drawn), greenOf(*expected));
}

TEST_F(TextRendererTest, AlignedTextInItsRectangle) {
    auto r = make(fake());
    const Rect rect{30, 10, 20, 40};
    // "AAAA" is 32 wide and 16 high; the line spacing does not count for one line.
    const struct {
        std::int32_t alignH, alignV, dx, dy;
        std::int32_t x, y;  // the corner drawn at
    } cases[] = {
        {0, 0, 0, 0, 30, 10},    {1, 1, 0, 0, 24, 22},  // centred: 6 left of the rectangle, half the overflow
        {2, 2, 0, 0, 18, 34},    {1, 1, 3, -4, 27, 18}, // moved by (dx, dy) as well
        {5, -3, 0, 0, 18, 10},   // clamped to 0..2
    };
    for (const auto& c : cases) {
        auto drawn = canvas(), expected = canvas();
        r->drawAlignedText(*drawn, rect, u"AAAA", 7, c.alignH, c.alignV, c.dx, c.dy);
        r->drawTextWithMode(*expected, c.x, c.y, u"AAAA", 7);
        EXPECT_EQ(greenOf(*drawn), greenOf(*expected)) << c.alignH << "," << c.alignV;
    }
    // Two lines with the mode's spacing: 16 + 7 + 16 = 39 high.
    auto drawn = canvas(), expected = canvas();
    r->drawAlignedText(*drawn, rect, u"AA\nA", 7, 0, 2, 0, 0);
    r->drawTextWithMode(*expected, 30, 11, u"AA\nA", 7);
    EXPECT_EQ(greenOf(*drawn), greenOf(*expected));
    EXPECT_EQ(r->getLineSpacing(), 2);
}

// The real font: IPA Gothic from the Debian package, pinned by its file.
TEST(TextRendererFontTest, CentredTextWiderThanItsRectangleMatchesTheGoldenImage) {
    auto backend = std::make_unique<image::FontFreeType>();
    image::FontFreeType* freeType = backend.get();
    TextRenderer::Settings s;
    s.face = u"MS Gothic";
    s.height = 16;
    TextRenderer r(s, std::move(backend), image::GlyphCache::instance());
    const std::filesystem::path file = std::filesystem::canonical(freeType->facePath());
    ASSERT_EQ(file.filename(), "ipag.ttf");
    ASSERT_EQ(std::filesystem::file_size(file), 6235344u);
    r.setColor(0xFFFFFFFF);

    const std::u16string text = u"\u6F22\u5B57 Centred";
    const Rect rect{60, 8, 80, 24};
    auto image = image::ImageBARGB::create(200, 40, true);
    image->setRect(0, 0, 200, 40, 0xFF000000);
    // The rectangle in dark grey, so the picture shows the text sticking out.
    image->setRect(rect.x, rect.y, rect.width, rect.height, 0xFF303030);
    r.drawAlignedText(*image, rect, text, 2, 1, 1, 0, 0);

    const Rect size = r.measureText(text, 0, 0);
    ASSERT_GT(size.width, rect.width);
    const std::int32_t x = rect.x + (rect.width - size.width) / 2;
    EXPECT_LT(x, rect.x);
    // The first ink column is the left bearing of the first glyph past x.
    std::int32_t left = 0;
    r.measureText(text[0], &left, nullptr, nullptr);
    std::int32_t firstInk = -1;
    for (std::int32_t col = 0; col < 200 && firstInk < 0; ++col)
        for (std::int32_t row = 0; row < 40; ++row)
            if (image->getPixelAddress(col, row)[1] != (rect.containsPoint(col, row) ? 0x30 : 0)) {
                firstInk = col;
                break;
            }
    EXPECT_EQ(firstInk, x + left);
    velmarin::test::expectGoldenGrey(std::string(VELMARIN_TOOLKIT_TEST_DATA) + "/text_centred_overflow.png", 200, 40,
                                     greenOf(*image));
}

}  // namespace
}  // namespace lumo::zaf
