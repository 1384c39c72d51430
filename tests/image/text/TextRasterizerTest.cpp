#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/ImageBRGB.h"
#include "image/text/TextRasterizer.h"
#include "tests/support/FakeFontBackend.h"

namespace lumo::image {
namespace {

using namespace std::string_literals;

// The fake at size 16: ascent 12, descent 4, height 16; "A" advances 8 with
// 6 x 12 ink from x = 1; U+3042 advances 16; U+FFFF is missing.
class TextRasterizerTest : public ::testing::Test {
protected:
    TextRasterizerTest() : text_(std::make_unique<test::FakeFontBackend>(), cache_) {}

    void open(bool vertical = false) {
        ASSERT_TRUE(text_.setFont(u"Fake", 16, 0, 400, false, false, vertical));
        text_.setColor(0xFFFFFFFF);
    }
    static std::unique_ptr<ImageBRGB> canvas() { return ImageBRGB::create(80, 80, 4, false); }
    static std::vector<std::uint8_t> greys(const ImageBRGB& image) {
        std::vector<std::uint8_t> out;
        for (std::int32_t y = 0; y < image.getHeight(); ++y)
            for (std::int32_t x = 0; x < image.getWidth(); ++x) out.push_back(image.getPixelAddress(x, y)[1]);
        return out;
    }
    static bool blank(const ImageBRGB& image) {
        for (std::uint8_t v : greys(image))
            if (v != 0) return false;
        return true;
    }

    GlyphCache cache_;
    TextRasterizer text_;
};

TEST_F(TextRasterizerTest, NothingWithoutAFontOrWithoutText) {
    text_.setColor(0xFFFFFFFF);
    auto image = canvas();
    EXPECT_EQ(text_.measureText(u"A", 0, 0), Rect{});
    EXPECT_EQ(text_.measureInk(u"A", 0, 0), Rect{});
    EXPECT_EQ(text_.getGlyphBounds(u'A'), Rect{});
    text_.drawText(*image, 10, 20, u"A", 0, 0);
    EXPECT_EQ(text_.drawGlyph(*image, 10, 20, u'A'), Rect{});
    EXPECT_TRUE(blank(*image));

    open();
    EXPECT_EQ(text_.measureText(u"", 0, 0), Rect{});
    EXPECT_EQ(text_.measureInk(u"", 1, 1), Rect{});
    text_.drawText(*image, 10, 20, u"", 0, 0);
    EXPECT_TRUE(blank(*image));

    EXPECT_FALSE(text_.setFont(u"NoSuchFace", 16, 0, 400, false, false, false));
    EXPECT_EQ(text_.getFontDesc().face, u"Fake");
    EXPECT_EQ(text_.measureText(u"A", 0, 0), Rect{});
    text_.drawText(*image, 10, 20, u"A", 0, 0);
    EXPECT_TRUE(blank(*image));
}

TEST_F(TextRasterizerTest, LinesBreakOnlyAtLineFeeds) {
    open();
    const struct {
        std::u16string text;
        std::int32_t blockAnchor;
        Rect expected;
    } cases[] = {
        {u"A", 0, {0, -12, 8, 16}},         {u"A\nB", 0, {0, -12, 8, 34}},  // two lines, 16 + 2 + 16
        {u"A\n", 0, {0, -12, 8, 16}},                                       // a final line feed opens no line
        {u"A\n\n", 2, {0, -30, 8, 34}},                                     // two lines: the block moves up 18
        {u"A\nB\nC", 1, {0, -30, 8, 52}},                                   // up (2 x 16 + 2 x 2) / 2
        {u"A\nB\nC", 2, {0, -48, 8, 52}},                                   // the last line where the first was
        {u"A\uFFFFA", 0, {0, -12, 16, 16}},                                 // a missing character takes no room
        {u"AB\0CD"s, 0, {0, -12, 16, 16}},                                  // a NUL ends the text
    };
    for (const auto& c : cases) EXPECT_EQ(text_.measureText(c.text, c.blockAnchor, 0), c.expected);
}

TEST_F(TextRasterizerTest, SpacingAndLineAnchors) {
    open();
    text_.setCharSpacing(5);
    // The pen passes the spacing after the last character too.
    EXPECT_EQ(text_.measureText(u"AA", 0, 0), (Rect{0, -12, 26, 16}));
    // Line width (8 + 15) * 2 - 15 = 31: centring moves -(31 / 2) = -15.
    text_.setCharSpacing(15);
    EXPECT_EQ(text_.measureText(u"AA", 0, 1).x, -15);
    // Right-aligned, the second glyph's advance ends at x.
    EXPECT_EQ(text_.measureInk(u"AA", 0, 2), (Rect{-30, -12, 29, 12}));
    text_.setCharSpacing(0);
    text_.setLineSpacing(10);
    EXPECT_EQ(text_.measureText(u"A\nB", 0, 0), (Rect{0, -12, 8, 42}));
}

// Anchors may be any int32 (a damaged text-layer record carries them here),
// and with spacings near the int32 limits the extents pass 32 bits: the
// anchor products are formed exactly and only the positions wrap. Both
// products below are odd and pass 2^63, where a 64-bit product would already
// have wrapped and the halving would round the other way.
TEST_F(TextRasterizerTest, AnchorProductsPast64BitsMoveByTheirExactHalf) {
    open();
    text_.setCharSpacing(INT32_MAX);
    // Width 4 x (8 + s) - s = 6,442,450,973; -(width x a / 2) =
    // -6,917,529,055,558,369,265, which wraps to -2,147,483,633.
    EXPECT_EQ(text_.measureText(u"AAAA", 0, INT32_MAX).x, -2147483633);
    text_.setCharSpacing(0);
    text_.setLineSpacing(INT32_MAX);
    // Block height less one line: 3 x (16 + s) = 6,442,450,989; the first
    // baseline moves to -6,917,529,072,738,238,441, wrapped -2,147,483,625;
    // the smallest y is the first line's top, 12 above it.
    EXPECT_EQ(text_.measureText(u"A\nA\nA\nA", INT32_MAX, 0).y, -2147483637);
}

// Offsets and blurs at the ends of the int32 range, as a damaged record may
// give them, measure and draw with wrapped positions and nothing undefined.
TEST_F(TextRasterizerTest, OffsetsAndBlursAtTheInt32LimitsWrap) {
    open();
    text_.setUnderline(true);
    text_.setStrikeout(true);
    text_.setMainOffset(INT32_MAX, INT32_MIN);
    text_.setMainEffect(INT32_MIN, INT32_MIN, 0);
    text_.setSecondColor(0xFF00FF00);
    text_.setSecondOffset(INT32_MIN, INT32_MAX);
    text_.setSecondEffect(INT32_MAX, INT32_MAX, INT32_MIN);
    auto image = canvas();
    for (std::int32_t anchor : {INT32_MIN, -1, 0, 1, 2, INT32_MAX}) {
        text_.drawText(*image, 10, 20, u"AB\nC", anchor, anchor);
        text_.measureInk(u"AB\nC", anchor, anchor);
        text_.measureText(u"AB\nC", anchor, anchor);
    }
    // The body pass's ink (1, -12, 6, 12) moved by (2^31 - 1, -2^31) and
    // widened by its blur of -2^31 each way: x = 1 + (2^31 - 1) + 2^31 and
    // y = -12 - 2^31 + 2^31, the width 6 - 2^32 and the height 12 - 2^32 wrap.
    text_.setSecondColor(0);
    text_.setUnderline(false);
    text_.setStrikeout(false);
    EXPECT_EQ(text_.measureInk(u"A", 0, 0), (Rect{0, -12, 6, 12}));
}

TEST_F(TextRasterizerTest, LineSpacingAndAdvancesReadBack) {
    EXPECT_EQ(text_.getLineSpacing(), 2);
    EXPECT_EQ(text_.getGlyphAdvanceX(u'A'), 0);  // no font yet
    open();
    text_.setLineSpacing(-7);
    EXPECT_EQ(text_.getLineSpacing(), -7);
    EXPECT_EQ(text_.getGlyphAdvanceX(u'A'), 8);
    EXPECT_EQ(text_.getGlyphAdvanceY(u'A'), 0);
    EXPECT_EQ(text_.getGlyphAdvanceX(0x3042), 16);
    EXPECT_EQ(text_.getGlyphAdvanceX(0xFFFF), 0);
    open(true);
    EXPECT_EQ(text_.getGlyphAdvanceX(u'A'), 0);
    EXPECT_EQ(text_.getGlyphAdvanceY(u'A'), 8);
}

TEST_F(TextRasterizerTest, VerticalWritingAdvancesDownAndLinesLeft) {
    open(true);
    // Line 1: ascent to the right of x = 0, descent left, 8 down; line 2
    // starts 16 + 2 to the left.
    EXPECT_EQ(text_.measureText(u"A", 0, 0), (Rect{-4, 0, 16, 8}));
    EXPECT_EQ(text_.measureText(u"A\nB", 0, 0), (Rect{-22, 0, 34, 8}));
    EXPECT_EQ(text_.measureText(u"A\u3042", 0, 0), (Rect{-4, 0, 16, 24}));
}

TEST_F(TextRasterizerTest, DrawnPixelsAreTheCoverageOverTheTarget) {
    open();
    auto image = canvas();
    text_.drawText(*image, 10, 20, u"A", 0, 0);
    for (std::int32_t y = 0; y < 80; ++y) {
        for (std::int32_t x = 0; x < 80; ++x) {
            const bool ink = x >= 11 && x < 17 && y >= 8 && y < 20;
            const std::int32_t expected =
                ink ? (255 * coverageFromLevel(test::fakeLevel(x - 11, y - 8, u'A'))) >> 8 : 0;
            ASSERT_EQ(image->getPixelAddress(x, y)[1], expected) << x << "," << y;
        }
    }
}

TEST_F(TextRasterizerTest, UnderlineInBothPassesWidenedByTheirBlur) {
    open();
    text_.setUnderline(true);
    // Glyph box (1, -12, 6, 12); underline at 2 below the baseline, 1 thick.
    EXPECT_EQ(text_.measureInk(u"A", 0, 0), (Rect{0, -12, 8, 15}));
    text_.setStrikeout(true);  // strike-out 5 above the baseline, 2 thick
    EXPECT_EQ(text_.measureInk(u"A", 0, 0), (Rect{0, -12, 8, 15}));
    text_.setStrikeout(false);

    text_.setColor(0xFF0000FF);  // body blue
    text_.setMainEffect(1, 1, 9);
    text_.setSecondColor(0xFF00FF00);  // decoration green, under it
    text_.setSecondEffect(2, 0, 5);
    text_.setSecondOffset(0, 30);
    auto image = canvas();
    text_.drawText(*image, 10, 20, u"", 0, 0);
    EXPECT_TRUE(blank(*image));
    text_.drawText(*image, 10, 20, u"A", 0, 0);
    // Body bar (9, 21, 10, 3); decoration bar (8, 52, 12, 1).
    for (std::int32_t x = 0; x < 30; ++x) {
        EXPECT_EQ(image->getPixelAddress(x, 22)[0], x >= 9 && x < 19 ? 255 : 0) << x;
        EXPECT_EQ(image->getPixelAddress(x, 52)[1], x >= 8 && x < 20 ? 255 : 0) << x;
    }
    EXPECT_EQ(image->getPixelAddress(12, 21)[0], 255);
    EXPECT_EQ(image->getPixelAddress(12, 24)[0], 0);
    EXPECT_EQ(image->getPixelAddress(12, 51)[1], 0);
    EXPECT_EQ(image->getPixelAddress(12, 53)[1], 0);
    // measureInk: each pass's box moved by its offset and widened by its blur.
    EXPECT_EQ(text_.measureInk(u"A", 0, 0), (Rect{-2, -13, 12, 46}));
}

TEST_F(TextRasterizerTest, PassesWithAlphaZeroAreSkipped) {
    open();
    auto both = canvas();
    auto body = canvas();
    text_.setSecondColor(0x0000FF00);
    text_.setSecondOffset(5, 5);
    text_.drawText(*both, 10, 20, u"A\u3042", 0, 0);
    TextRasterizer alone(std::make_unique<test::FakeFontBackend>(), cache_);
    ASSERT_TRUE(alone.setFont(u"Fake", 16, 0, 400, false, false, false));
    alone.setColor(0xFFFFFFFF);
    alone.drawText(*body, 10, 20, u"A\u3042", 0, 0);
    EXPECT_EQ(greys(*both), greys(*body));
    EXPECT_FALSE(blank(*both));

    text_.setColor(0x00FFFFFF);
    text_.setUnderline(true);
    auto none = canvas();
    text_.drawText(*none, 10, 20, u"A", 0, 0);
    EXPECT_TRUE(blank(*none));
    EXPECT_EQ(text_.measureInk(u"A", 0, 0), Rect{});
    EXPECT_EQ(text_.getGlyphBounds(u'A'), Rect{});
}

TEST_F(TextRasterizerTest, SingleGlyphBoundsAndDrawing) {
    open();
    text_.setMainOffset(2, 3);
    text_.setSecondColor(0x80000000);
    text_.setSecondEffect(1, 1, 1);
    // Decoration (0, -13, 8, 14) with the body (3, -9, 6, 12).
    EXPECT_EQ(text_.getGlyphBounds(u'A'), (Rect{0, -13, 9, 16}));
    EXPECT_EQ(text_.getGlyphBounds(0xFFFF), Rect{});
    auto image = canvas();
    EXPECT_EQ(text_.drawGlyph(*image, 10, 20, u'A'), (Rect{10, 7, 9, 16}));
    EXPECT_EQ(image->getPixelAddress(12, 22)[1], 0);  // body ink starts at x 13
    EXPECT_NE(image->getPixelAddress(14, 22)[1], 0);
    EXPECT_EQ(text_.drawGlyph(*image, 10, 20, 0xFFFF), Rect{});
}

// Seeded sweep: for any text, anchors, spacings, blur and offsets, every pixel
// drawText changes lies inside measureInk moved to the drawing position. (The
// bars go with unblurred passes only: a blurred pass widens the bar of an
// empty line to a stub of twice its blur, which the ink measure, taking the
// bar as empty, leaves out.)
TEST_F(TextRasterizerTest, EverythingDrawnLiesInsideTheMeasuredInk) {
    const char16_t units[] = {u'A', u'b', 0x3042, u'\n', u' ', 0xD800, 0xDC00, 0xFFFF, 0};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 300; ++round) {
        open(next(2) == 0);
        std::u16string text;
        const std::uint32_t length = next(12);
        for (std::uint32_t i = 0; i < length; ++i) text += units[next(std::size(units))];
        const bool bars = next(2) == 0;
        text_.setUnderline(bars && next(2) == 0);
        text_.setStrikeout(bars && next(2) == 0);
        text_.setCharSpacing(static_cast<std::int32_t>(next(7)) - 3);
        text_.setLineSpacing(static_cast<std::int32_t>(next(7)) - 3);
        const std::uint32_t blur = bars ? 1 : 3;  // one choice: 0
        text_.setMainEffect(static_cast<std::int32_t>(next(blur)), static_cast<std::int32_t>(next(blur)), 1);
        text_.setMainOffset(static_cast<std::int32_t>(next(5)) - 2, static_cast<std::int32_t>(next(5)) - 2);
        text_.setSecondColor(next(2) == 0 ? 0xFF00FF00 : 0);
        text_.setSecondEffect(static_cast<std::int32_t>(next(blur)), static_cast<std::int32_t>(next(blur)), 2);
        text_.setSecondOffset(static_cast<std::int32_t>(next(7)) - 3, static_cast<std::int32_t>(next(7)) - 3);
        const std::int32_t block = static_cast<std::int32_t>(next(3)), line = static_cast<std::int32_t>(next(3));
        auto image = ImageBRGB::create(120, 120, 4, false);
        text_.drawText(*image, 60, 60, text, block, line);
        const Rect ink = text_.measureInk(text, block, line);
        for (std::int32_t y = 0; y < 120; ++y)
            for (std::int32_t x = 0; x < 120; ++x) {
                const std::uint8_t* p = image->getPixelAddress(x, y);
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                const std::int32_t ix = x - 60, iy = y - 60;
                ASSERT_TRUE(ix >= ink.x && ix < ink.right() && iy >= ink.y && iy < ink.bottom())
                    << "round " << round << " pixel " << x << "," << y << " ink " << ink.x << "," << ink.y << ","
                    << ink.width << "," << ink.height << " text " << ::testing::PrintToString(text) << " anchors "
                    << block << "," << line << " vertical " << text_.getFontDesc().flags;
            }
    }
}

}  // namespace
}  // namespace lumo::image
