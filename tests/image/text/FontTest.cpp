/*
 * Checks Font, the layer that opens a face through a backend, selects one glyph at a time and
 * renders its coverage image. The tests use a fake backend whose shared state records the face it
 * was last asked for and how many glyphs and bitmaps it loaded. They cover fallback face choice
 * per code page, the closed state after a failed open, clamping of the blur effect, metrics along
 * both writing directions, and the box-blurred image. Fonts that share the fixture's GlyphCache
 * reuse records that are already cached, so the load counters show when a glyph was not rendered
 * again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "image/filters/BoxBlur.h"
#include "image/text/Font.h"
#include "platform/text/SystemCodePage.h"
#include "tests/support/FakeFontBackend.h"

namespace lumo::image {
namespace {

// Every font opened here shares state_ and cache_, so a test can read the backend counters and
// last face after any call.
class FontTest : public ::testing::Test {
protected:
    FontTest() : state_(std::make_shared<test::FakeFontState>()) {}

    std::unique_ptr<Font> openFont(FontDesc desc) {
        // Each font gets a fresh fake backend, but they all point at the one state_.
        auto font = std::make_unique<Font>(std::make_unique<test::FakeFontBackend>(state_), cache_);
        EXPECT_TRUE(font->setDesc(desc));
        return font;
    }
    // At size 16 the fake reports ascent 12 and descent 4, and the tests below rely on those
    // numbers.
    static FontDesc desc(std::int32_t size = 16, std::int32_t flags = 0) {
        FontDesc d;
        d.face = u"Fake";
        d.size = size;
        d.flags = flags;
        return d;
    }

    std::shared_ptr<test::FakeFontState> state_;
    GlyphCache cache_;
};

TEST_F(FontTest, LevelsBecomeCoverageBytes) {
    // In this table each nonzero level gives 4 x level - 1 and 0 stays 0, so 64 is the top level
    // and maps to 255.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 3}, {2, 7}, {32, 127}, {63, 251}, {64, 255}};
    for (auto [level, coverage] : cases) EXPECT_EQ(coverageFromLevel(static_cast<std::uint8_t>(level)), coverage);
}

TEST_F(FontTest, FallbackFaceByCodePage) {
    struct Case {
        std::u16string face;
        std::int32_t flags;
        std::uint32_t codePage;
        std::u16string expected;
    };
    const std::int32_t v = kFontFlagVertical, f = kFontFlagFixedPitch;
    // Under 932 the generic face and the fixed-pitch flag choose between Mincho and Gothic and
    // their proportional P forms. An empty face acts like sans-serif, and the vertical flag adds
    // an @ prefix. Under 1252 the dialog face comes back without @. A named face is kept and takes
    // @ when vertical, and a face that already starts with @ is never prefixed twice.
    const Case cases[] = {
        {u"serif", 0, 950, u"MingLiU"},         {u"sans-serif", v, 936, u"SimHei"},
        {u"serif", f, 932, u"MS Mincho"},       {u"serif", f | v, 932, u"@MS Mincho"},
        {u"serif", 0, 932, u"MS PMincho"},      {u"serif", v, 932, u"@MS PMincho"},
        {u"sans-serif", f, 932, u"MS Gothic"},  {u"", f | v, 932, u"@MS Gothic"},
        {u"", 0, 932, u"MS PGothic"},           {u"sans-serif", v, 932, u"@MS PGothic"},
        {u"serif", 0, 1252, u"MS Shell Dlg"},   {u"serif", v, 1252, u"MS Shell Dlg"},
        {u"Meiryo", 0, 932, u"Meiryo"},         {u"Meiryo", v, 1252, u"@Meiryo"},
        {u"@MS Gothic", v, 932, u"@MS Gothic"}, {u"@MS Gothic", 0, 932, u"@MS Gothic"},
    };
    for (const Case& c : cases) {
        FontDesc d;
        d.face = c.face;
        d.flags = c.flags;
        // Only the face and flags are set here, so the code page alone picks the fallback.
        EXPECT_EQ(selectFallbackFace(d, c.codePage), c.expected);
    }
}

TEST_F(FontTest, OpensWithTheResolvedFaceAndFailsToStateZero) {
    FontDesc d = desc();
    d.face = u"Face";
    d.flags = kFontFlagVertical;
    std::unique_ptr<Font> font = openFont(d);
    // The vertical flag has already added @ to the name the backend receives.
    EXPECT_EQ(state_->lastFace, u"@Face");
    EXPECT_TRUE(font->selectGlyph(u'a'));
    d.face = u"NoSuchFace";
    d.flags = 0;
    // The fake refuses this face, and the font must then drop the face it had open rather than
    // keep it.
    EXPECT_FALSE(font->setDesc(d));
    EXPECT_FALSE(font->isOpen());
    EXPECT_FALSE(font->selectGlyph(u'a'));
    EXPECT_EQ(font->getGlyphWidth(), 0);
    EXPECT_EQ(font->getGlyphImage(), nullptr);
}

TEST_F(FontTest, GlyphEffectIsClampedAndDropsTheSelection) {
    std::unique_ptr<Font> font = openFont(desc());
    ASSERT_TRUE(font->selectGlyph(u'a'));
    // Negative radii become 0 and a zero divisor becomes 1.
    font->setGlyphEffect(-3, 2, 0);
    EXPECT_EQ(font->getDesc().blurX, 0);
    EXPECT_EQ(font->getDesc().blurY, 2);
    EXPECT_EQ(font->getDesc().blurDivisor, 1);
    // Changing the effect drops the current selection, so a glyph has to be selected again before
    // it can be measured.
    EXPECT_EQ(font->getGlyphWidth(), 0);  // nothing selected
    // Margins wider than any text effect needs are cut to 256 a side (a
    // damaged text-area record asked for 4096: 67 megapixels a glyph).
    font->setGlyphEffect(INT32_MAX, INT32_MIN, INT32_MIN);
    EXPECT_EQ(font->getDesc().blurX, 256);
    EXPECT_EQ(font->getDesc().blurY, 0);
    EXPECT_EQ(font->getDesc().blurDivisor, 1);
    ASSERT_TRUE(font->selectGlyph(u'a'));
    // The blur adds a margin of its radius on each side, so the width grows by 2 x 256 and the
    // left edge moves 256 to the left.
    EXPECT_EQ(font->getGlyphWidth(), 6 + 512);
    EXPECT_EQ(font->getGlyphLeft(), 1 - 256);
    font->setGlyphEffect(257, 4096, 1);
    EXPECT_EQ(font->getDesc().blurX, 256);
    EXPECT_EQ(font->getDesc().blurY, 256);
    Font closed(std::make_unique<test::FakeFontBackend>(state_), cache_);
    // A font with no open face ignores the effect entirely.
    closed.setGlyphEffect(3, 3, 3);
    EXPECT_EQ(closed.getDesc().blurX, 0);
}

TEST_F(FontTest, MetricsOfHorizontalAndVerticalGlyphs) {
    std::unique_ptr<Font> font = openFont(desc());
    EXPECT_EQ(font->getHeight(), 16);
    EXPECT_EQ(font->getAscent(), 12);
    EXPECT_EQ(font->getDescent(), 4);
    EXPECT_EQ(font->getAverageCharWidth(), 8);
    ASSERT_TRUE(font->selectGlyph(u'a'));
    EXPECT_EQ(font->getGlyphLeft(), 1);
    // The top is measured from the baseline, with y growing downward.
    EXPECT_EQ(font->getGlyphTop(), -12);
    EXPECT_EQ(font->getGlyphWidth(), 6);
    EXPECT_EQ(font->getGlyphHeight(), 12);
    EXPECT_EQ(font->getGlyphLeadingBearing(), 1);
    EXPECT_EQ(font->getGlyphInkExtent(), 6);
    // The trailing bearing is the advance less the left bearing and the ink: 8 - 1 - 6 = 1.
    EXPECT_EQ(font->getGlyphTrailingBearing(), 1);
    EXPECT_EQ(font->getGlyphAdvanceX(0x3042), 16);
    // A character the fake lacks advances 0.
    EXPECT_EQ(font->getGlyphAdvanceX(0xFFFF), 0);

    std::unique_ptr<Font> vertical = openFont(desc(16, kFontFlagVertical));
    // In vertical writing the advance moves to y, and the bearings are taken from the top and
    // height instead of the left and width.
    ASSERT_TRUE(vertical->selectGlyph(0x3042));
    EXPECT_EQ(vertical->getCurrentAdvanceX(), 0);
    EXPECT_EQ(vertical->getCurrentAdvanceY(), 16);
    EXPECT_EQ(vertical->getGlyphLeadingBearing(), 1);   // top
    EXPECT_EQ(vertical->getGlyphInkExtent(), 14);       // height
    EXPECT_EQ(vertical->getGlyphTrailingBearing(), 1);  // 16 - 1 - 14
}

TEST_F(FontTest, MissingDecorationMetricsGetSubstitutes) {
    state_->decorationMetrics = false;
    std::unique_ptr<Font> font = openFont(desc(17));  // ascent 13, descent 4
    EXPECT_EQ(font->getHeight(), 17);
    EXPECT_EQ(font->getUnderlinePosition(), 0);
    EXPECT_EQ(font->getUnderlineSize(), 1);
    EXPECT_EQ(font->getStrikeoutPosition(), 8);
    EXPECT_EQ(font->getStrikeoutSize(), 1);
    state_->decorationMetrics = true;
    std::unique_ptr<Font> stated = openFont(desc(17));
    // When the backend states its decoration metrics, they replace the substitutes.
    EXPECT_EQ(stated->getUnderlinePosition(), -2);
    EXPECT_EQ(stated->getStrikeoutSize(), 2);
}

TEST_F(FontTest, ImageHoldsTheCoverageAnchoredAtThePen) {
    std::unique_ptr<Font> font = openFont(desc());
    ASSERT_TRUE(font->selectGlyph(u'a'));
    std::shared_ptr<const ImageBS> image = font->getGlyphImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 6);
    ASSERT_EQ(image->getHeight(), 12);
    // The offsets are the negated glyph left and top, so the pen point lands at (1, -12) relative
    // to the image's origin.
    EXPECT_EQ(image->getOffsetX(), -1);
    EXPECT_EQ(image->getOffsetY(), 12);
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 6; ++x)
            ASSERT_EQ(*image->getPixelAddress(x, y), coverageFromLevel(test::fakeLevel(x, y, u'a')));
    EXPECT_EQ(font->getGlyphImage(), image);  // rendered once
    // The second getGlyphImage returns the cached image without asking the backend again.
    EXPECT_EQ(state_->bitmapLoads, 1);
}

TEST_F(FontTest, SpaceHasAnEmptyImageAndItsAdvance) {
    std::unique_ptr<Font> font = openFont(desc());
    ASSERT_TRUE(font->selectGlyph(u' '));
    EXPECT_EQ(font->getCurrentAdvanceX(), 8);
    std::shared_ptr<const ImageBS> image = font->getGlyphImage();
    ASSERT_NE(image, nullptr);
    // The space still returns an image object, but it is 0 x 0.
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getHeight(), 0);
    font->setGlyphEffect(2, 3, 1);
    ASSERT_TRUE(font->selectGlyph(u' '));
    // With blur (2, 3) even the empty glyph gets its margins: 2 x 2 wide and 2 x 3 high, every
    // pixel 0.
    EXPECT_EQ(font->getGlyphWidth(), 4);
    EXPECT_EQ(font->getGlyphHeight(), 6);
    image = font->getGlyphImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 4);
    ASSERT_EQ(image->getHeight(), 6);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(*image->getPixelAddress(x, y), 0);
}

TEST_F(FontTest, BlurredImageIsTheClampedBoxSumWithMargins) {
    const struct { std::int32_t rx, ry, divisor; } cases[] = {{1, 0, 3}, {0, 2, 1}, {2, 1, 15}, {3, 3, 20}};
    std::unique_ptr<Font> font = openFont(desc());
    ASSERT_TRUE(font->selectGlyph(u'b'));
    const std::shared_ptr<const ImageBS> plain = font->getGlyphImage();
    const std::int32_t pw = plain->getWidth(), ph = plain->getHeight();
    // Pixels outside the plain glyph count as 0, and the window must be able to reach past its
    // edge.
    auto at = [&](std::int32_t x, std::int32_t y) -> std::int64_t {
        return x < 0 || y < 0 || x >= pw || y >= ph ? 0 : *plain->getPixelAddress(x, y);
    };
    for (const auto& c : cases) {
        font->setGlyphEffect(c.rx, c.ry, c.divisor);
        ASSERT_TRUE(font->selectGlyph(u'b'));
        // The blur margins move the glyph's left and top outward by the radii.
        EXPECT_EQ(font->getGlyphLeft(), 1 - c.rx);
        EXPECT_EQ(font->getGlyphTop(), -12 - c.ry);
        const std::shared_ptr<const ImageBS> blurred = font->getGlyphImage();
        ASSERT_EQ(blurred->getWidth(), pw + 2 * c.rx);
        ASSERT_EQ(blurred->getHeight(), ph + 2 * c.ry);
        EXPECT_EQ(blurred->getOffsetX(), -(1 - c.rx));
        EXPECT_EQ(blurred->getOffsetY(), 12 + c.ry);
        for (std::int32_t y = 0; y < blurred->getHeight(); ++y) {
            for (std::int32_t x = 0; x < blurred->getWidth(); ++x) {
                std::int64_t sum = 0;
                // Blurred pixel (x, y) sits over plain pixel (x - rx, y - ry), and the box spans
                // the radius on each side of it.
                for (std::int32_t j = -c.ry; j <= c.ry; ++j)
                    for (std::int32_t i = -c.rx; i <= c.rx; ++i) sum += at(x - c.rx + i, y - c.ry + j);
                // The engine's blur quantises small boxes by the 16.16 reciprocal.
                const std::int64_t expected =
                    boxBlurUsesReciprocal(c.rx, c.ry, c.divisor) ? (sum * (65536 / c.divisor)) >> 16 : sum / c.divisor;
                // The result is capped at 255 because small divisors let sums pass a byte. On the
                // reciprocal path with divisor 3, a sum of 3 gives (3 x 21845) >> 16 = 0 rather
                // than 1.
                ASSERT_EQ(*blurred->getPixelAddress(x, y), std::min<std::int64_t>(expected, 255))
                    << x << "," << y << " blur " << c.rx << "," << c.ry << "/" << c.divisor;
            }
        }
    }
}

TEST_F(FontTest, GenericFacesFollowTheSystemCodePage) {
    const std::uint32_t saved = text::systemCodePage();
    // The code page is process-wide state, so it is restored at the end for the tests that follow.
    ASSERT_TRUE(text::setSystemCodePage(932));
    FontDesc d = desc();
    d.face = u"serif";
    d.flags = kFontFlagVertical;
    openFont(d);
    // The generic face resolves through the system code page, not through a code page passed by
    // the caller.
    EXPECT_EQ(state_->lastFace, u"@MS PMincho");
    text::setSystemCodePage(saved);
}

}  // namespace
}  // namespace lumo::image
