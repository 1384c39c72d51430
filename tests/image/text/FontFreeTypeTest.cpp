/*
 * Tests the FreeType font backend and the Font and TextRasterizer built on it. The cases cover
 * face-name substitution, font file matching, metrics at fixed sizes, glyph coverage checked pixel
 * for pixel against FreeType's own rendering and against golden images, vertical forms checked
 * against the output of the hb-shape tool, vertical line layout, fallback faces, size limits,
 * levels loaded only on request, fonts sharing one file, and synthesised bold, italic and narrow
 * widths. FreeTypeReference opens its own library and face on the file the backend reports through
 * facePath, so both sides render the same font file. Fixed numbers such as the ascent of 14 hold
 * only for the files that font matching finds for these names.
 */
#include <ft2build.h>
#include <gtest/gtest.h>

#include "image/text/freetype/FontFreeType.h"
#include FT_FREETYPE_H

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/text/Font.h"
#include "image/text/TextRasterizer.h"
#include "image/text/freetype/FaceSubstitution.h"
#include "image/text/freetype/FontconfigMatch.h"
#include "tests/support/GoldenImage.h"

namespace lumo::image {
namespace {

FontDesc ipaDesc(std::u16string face, std::int32_t size, std::int32_t flags = 0) {
    FontDesc d;
    d.face = std::move(face);
    d.size = size;
    d.flags = flags;
    // Every font in these tests is built with a blur divisor of 1; the flags default to 0, and the
    // tests give kFontFlagVertical or kFontFlagItalic where they need them.
    d.blurDivisor = 1;
    return d;
}

TEST(FaceSubstitutionTest, WindowsFacesMapToDebianFamilies) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"MS Gothic", "IPAGothic"},          {u"@MS Gothic", "IPAGothic"},
        {u"ms pgothic", "IPAPGothic"},        {u"@MS PMincho", "IPAPMincho"},
        {u"MS Mincho", "IPAMincho"},          {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", "IPAGothic"},
        {u"MS Shell Dlg", "DejaVu Sans"},     {u"Courier New", "DejaVu Sans Mono"},
        {u"Times New Roman", "DejaVu Serif"}, {u"Some Face", "Some Face"},
    };
    // The table checks several rules at once: case is ignored, a leading '@' is dropped, the
    // full-width name maps like the ASCII one, and an unknown name passes through unchanged.
    for (const auto& [face, family] : cases) EXPECT_EQ(substituteFace(face), family);
}

// Each request keeps its own answer, asked in any order, and still after so
// many other families that the remembered answers were dropped.
TEST(FontconfigMatchTest, EachRequestKeepsItsOwnFile) {
    const FaceRequest requests[] = {
        {"DejaVu Sans", 400, false, false}, {"DejaVu Sans", 700, false, false}, {"DejaVu Sans", 400, true, false},
        {"DejaVu Serif", 400, false, false}, {"IPAGothic", 400, false, true}, {"IPAPGothic", 400, false, false},
        {"IPAMincho", 400, false, true},
    };
    // The entries line up with requests by index. A nullptr means the file name is not checked and
    // only the distinctness test below applies.
    const char* const files[] = {"DejaVuSans.ttf",  "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                 "DejaVuSerif.ttf", nullptr,               nullptr,
                                 nullptr};
    std::vector<std::string> first;
    for (const FaceRequest& request : requests) {
        const std::optional<FaceFile> file = matchFaceFile(request);
        ASSERT_TRUE(file) << request.family;
        first.push_back(file->path);
    }
    for (std::size_t i = 0; i < std::size(requests); ++i) {
        if (files[i] != nullptr) {
            EXPECT_NE(first[i].find(files[i]), std::string::npos) << first[i];
        }
        // No two requests may share a path; a lookup that ignored weight, slant or the fourth
        // field would give a duplicate here.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(first[i], first[j]) << requests[i].family;
    }
    for (int round = 0; round < 2; ++round) {
        // The i-- > 0 loop runs from the last request back to the first, so the answers are asked
        // for in the reverse of the first pass.
        for (std::size_t i = std::size(requests); i-- > 0;) EXPECT_EQ(matchFaceFile(requests[i])->path, first[i]);
        // The 300 distinct family names that find nothing come between the two rounds, so the
        // second round asks again after all of them.
        for (int k = 0; k < 300; ++k) matchFaceFile({"No Such Family " + std::to_string(k), 400, false, false});
    }
}

TEST(FontFreeTypeTest, IpaGothicAtSixteenPixels) {
    GlyphCache cache;
    Font font(std::make_unique<FontFreeType>(), cache);
    ASSERT_TRUE(font.setDesc(ipaDesc(u"MS Gothic", 16)));
    // At 16 pixels the ascent of 14 and the descent of 3 add up to the height of 17. Kana advance
    // a full 16, and Latin letters advance half of that.
    EXPECT_EQ(font.getAscent(), 14);
    EXPECT_EQ(font.getDescent(), 3);
    EXPECT_EQ(font.getHeight(), 17);
    EXPECT_EQ(font.getGlyphAdvanceX(0x3042), 16);
    EXPECT_EQ(font.getGlyphAdvanceX(u'A'), 8);
    ASSERT_TRUE(font.selectGlyph(u' '));
    EXPECT_EQ(font.getCurrentAdvanceX(), 8);
    std::shared_ptr<const ImageBS> space = font.getGlyphImage();
    ASSERT_NE(space, nullptr);
    // A space still has an advance of 8, but its glyph image is 0 × 0 and not null, so callers can
    // use it without a null check.
    EXPECT_EQ(space->getWidth(), 0);
    EXPECT_EQ(space->getHeight(), 0);
    EXPECT_LT(font.getUnderlinePosition(), 0);
    EXPECT_GT(font.getStrikeoutPosition(), 0);
    EXPECT_GE(font.getUnderlineSize(), 1);
    EXPECT_EQ(font.getAverageCharWidth(), 8);
}

// FreeType's own rendering of one character, for comparison: the default
// loader with rendering in one call, then the 65-level quantisation.
struct ReferenceGlyph {
    // top holds the negated bitmap_top, so that negative values mean above the baseline, the sign
    // the test compares with Font::getGlyphTop.
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

class FreeTypeReference {
public:
    FreeTypeReference(const std::string& path, std::int32_t size) {
        // The && chain stops at the first failure. A member it never reached stays null, and the
        // destructor frees only members that are not null.
        ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path.c_str(), 0, &face_) == 0 &&
              FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) == 0;
    }
    ~FreeTypeReference() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool ok() const { return ok_; }
    FT_Face face() const { return face_; }

    ReferenceGlyph render(FT_UInt glyph) const {
        ReferenceGlyph out;
        // FT_LOAD_NO_BITMAP skips any embedded bitmap strikes, so the glyph is always rendered
        // from its outline.
        EXPECT_EQ(FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_RENDER), 0);
        const FT_Bitmap& b = face_->glyph->bitmap;
        out.left = face_->glyph->bitmap_left;
        out.top = -face_->glyph->bitmap_top;
        out.width = static_cast<std::int32_t>(b.width);
        out.height = static_cast<std::int32_t>(b.rows);
        for (std::int32_t y = 0; y < out.height; ++y)
            for (std::int32_t x = 0; x < out.width; ++x) {
                // This rounds 0..255 to 0..64: 255 gives (16320 + 127) / 255 = 64, and 128 gives
                // (8192 + 127) / 255 = 32. Rows are read through pitch because each row in the
                // buffer can be longer than width.
                const int level = (b.buffer[y * b.pitch + x] * 64 + 127) / 255;
                out.coverage.push_back(coverageFromLevel(static_cast<std::uint8_t>(level)));
            }
        return out;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

std::vector<std::uint8_t> pixelsOf(const ImageBS& image) {
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x) out.push_back(*image.getPixelAddress(x, y));
    return out;
}

void expectGolden(const std::string& name, std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& grey) {
    velmarin::test::expectGoldenGrey(VELMARIN_IMAGE_TEST_DATA "/" + name, w, h, grey);
}

TEST(FontFreeTypeTest, CoverageIsFreeTypesQuantisedAndMatchesTheGoldenImage) {
    const char32_t text[] = {0x3042, 0x6F22, u'A'};
    const std::int32_t sizes[] = {12, 16, 24, 32};
    // The golden strip: one row of the three glyphs per size, each glyph at its
    // pen position on a baseline at the ascent.
    const std::uint32_t stripWidth = 3 * 32 + 8;
    std::uint32_t stripHeight = 0;
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t size : sizes) {
        GlyphCache cache;
        auto backend = std::make_unique<FontFreeType>();
        // The raw pointer is taken before the move so that facePath can still be asked for; it
        // stays valid only while font, which owns the backend, is alive.
        FontFreeType* freeType = backend.get();
        Font font(std::move(backend), cache);
        ASSERT_TRUE(font.setDesc(ipaDesc(u"MS Gothic", size)));
        FreeTypeReference reference(freeType->facePath(), size);
        ASSERT_TRUE(reference.ok());
        const std::int32_t height = font.getHeight();
        std::vector<std::uint8_t> band(stripWidth * static_cast<std::size_t>(height), 0);
        std::int32_t pen = 2;
        for (char32_t ch : text) {
            ASSERT_TRUE(font.selectGlyph(ch));
            std::shared_ptr<const ImageBS> image = font.getGlyphImage();
            ASSERT_NE(image, nullptr);
            // The backend's glyph must match the reference in offset, size and every coverage
            // value, so both sides use the same rounding to levels.
            const ReferenceGlyph expected = reference.render(FT_Get_Char_Index(reference.face(), ch));
            EXPECT_EQ(font.getGlyphLeft(), expected.left) << size;
            EXPECT_EQ(font.getGlyphTop(), expected.top) << size;
            ASSERT_EQ(image->getWidth(), expected.width) << size;
            ASSERT_EQ(image->getHeight(), expected.height) << size;
            EXPECT_EQ(pixelsOf(*image), expected.coverage) << "size " << size << " character " << std::hex << +ch;
            for (std::int32_t y = 0; y < image->getHeight(); ++y)
                for (std::int32_t x = 0; x < image->getWidth(); ++x) {
                    const std::int32_t bx = pen + font.getGlyphLeft() + x;
                    // The baseline of each band is at row ascent; a negative glyph top moves ink
                    // up from it. Pixels outside the band are skipped.
                    const std::int32_t by = font.getAscent() + font.getGlyphTop() + y;
                    if (bx < 0 || by < 0 || bx >= static_cast<std::int32_t>(stripWidth) || by >= height) continue;
                    std::uint8_t& p = band[static_cast<std::size_t>(by) * stripWidth + bx];
                    // Where neighbouring glyphs overlap, max keeps the stronger coverage, so the
                    // result does not depend on the order they are drawn in.
                    p = std::max(p, *image->getPixelAddress(x, y));
                }
            pen += font.getCurrentAdvanceX();
        }
        rows.push_back(std::move(band));
        stripHeight += static_cast<std::uint32_t>(height);
    }
    std::vector<std::uint8_t> strip;
    // The bands are stacked from top to bottom, one per size, so the strip is 104 wide and as tall
    // as the sum of the font heights.
    for (const auto& band : rows) strip.insert(strip.end(), band.begin(), band.end());
    expectGolden("glyphs_ipagothic.png", stripWidth, stripHeight, strip);
}

std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(FontFreeTypeTest, VerticalFormsAreHarfBuzzTopToBottomGlyphs) {
    FontFreeType vertical;
    ASSERT_TRUE(vertical.open(u"@MS Gothic", ipaDesc(u"@MS Gothic", 16, kFontFlagVertical)));
    FontFreeType horizontal;
    ASSERT_TRUE(horizontal.open(u"MS Gothic", ipaDesc(u"MS Gothic", 16)));
    const std::string path = vertical.facePath();
    // The path goes inside single quotes in the shell command, so a quote in it would break the
    // command.
    ASSERT_EQ(path.find('\''), std::string::npos);
    // With ttb direction and the ja language, hb-shape prints only glyph ids, such as "[a|b|c|d]".
    // The 2>&1 puts any error text into the compared string.
    const std::string shaped = runCommand(
        "hb-shape --direction=ttb --language=ja --no-positions --no-clusters "
        "--no-glyph-names '" +
        path + "' '\u3001\u3002\u30FC\uFF08' 2>&1");
    // "[7368|7369|...]" with the vertical forms.
    std::string expected = "[";
    const char32_t text[] = {0x3001, 0x3002, 0x30FC, 0xFF08};
    for (char32_t ch : text) {
        const std::uint32_t glyph = vertical.glyphIndexOf(ch);
        // Each of the four characters must have a vertical glyph that differs from its horizontal
        // one; otherwise the check against hb-shape would prove nothing.
        EXPECT_NE(glyph, horizontal.glyphIndexOf(ch)) << std::hex << +ch;
        // A "|" goes before every id except the first, because expected holds only "[" until the
        // first id is added.
        expected += (expected.size() > 1 ? "|" : "") + std::to_string(glyph);
    }
    expected += "]\n";
    EXPECT_EQ(shaped, expected);
    // Latin letters keep their glyph and are turned instead.
    EXPECT_EQ(vertical.glyphIndexOf(u'A'), horizontal.glyphIndexOf(u'A'));
}

TEST(FontFreeTypeTest, VerticalGlyphsTurnLatinAndAdvanceDown) {
    GlyphCache cache;
    Font horizontal(std::make_unique<FontFreeType>(), cache);
    Font vertical(std::make_unique<FontFreeType>(), cache);
    ASSERT_TRUE(horizontal.setDesc(ipaDesc(u"MS Gothic", 16)));
    ASSERT_TRUE(vertical.setDesc(ipaDesc(u"MS Gothic", 16, kFontFlagVertical)));
    ASSERT_TRUE(horizontal.selectGlyph(u'A'));
    ASSERT_TRUE(vertical.selectGlyph(u'A'));
    // Vertical text moves down: a turned Latin letter advances 0 across and 8, half an em, down.
    EXPECT_EQ(vertical.getCurrentAdvanceX(), 0);
    EXPECT_EQ(vertical.getCurrentAdvanceY(), 8);
    // A quarter turn clockwise: the horizontal ink's row y is column h - 1 - y.
    const auto flat = horizontal.getGlyphImage();
    const auto turned = vertical.getGlyphImage();
    ASSERT_EQ(turned->getWidth(), flat->getHeight());
    ASSERT_EQ(turned->getHeight(), flat->getWidth());
    for (std::int32_t y = 0; y < flat->getHeight(); ++y)
        for (std::int32_t x = 0; x < flat->getWidth(); ++x)
            ASSERT_EQ(*flat->getPixelAddress(x, y), *turned->getPixelAddress(flat->getHeight() - 1 - y, x));
    EXPECT_EQ(vertical.getGlyphTop(), horizontal.getGlyphLeft());
    // For example, a horizontal glyph with top -11 and height 11 sits right on the baseline;
    // turned, it gets left = -(-11 + 11) = 0.
    EXPECT_EQ(vertical.getGlyphLeft(), -(horizontal.getGlyphTop() + horizontal.getGlyphHeight()));
    // Kana stand upright, a full em down, inside the line's cell.
    ASSERT_TRUE(vertical.selectGlyph(0x3042));
    EXPECT_EQ(vertical.getCurrentAdvanceY(), 16);
    EXPECT_GE(vertical.getGlyphTop(), 0);
    EXPECT_LE(vertical.getGlyphTop() + vertical.getGlyphHeight(), 16);
    EXPECT_GE(vertical.getGlyphLeft(), -vertical.getDescent());
    // The cell spans 0..16 downward, and across from -descent to ascent, the line's horizontal
    // extent turned sideways.
    EXPECT_LE(vertical.getGlyphLeft() + vertical.getGlyphWidth(), vertical.getAscent());
    // The vertical comma sits in the upper right of its cell.
    ASSERT_TRUE(vertical.selectGlyph(0x3001));
    EXPECT_LT(vertical.getGlyphTop() + vertical.getGlyphHeight(), 8);
    EXPECT_GT(vertical.getGlyphLeft(), 1);
}

// Columns holding ink in an 8-bit target.
std::pair<std::int32_t, std::int32_t> inkColumns(const ImageBitmap& image) {
    // The second byte of each pixel is read. With no ink at all the result is (width, -1), so
    // first > last means the image is empty.
    std::int32_t first = image.getWidth(), last = -1;
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAddress(x, y)[1] != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(FontFreeTypeTest, SecondVerticalLineStartsToTheLeft) {
    TextRasterizer text;
    ASSERT_TRUE(text.setFont(u"MS Gothic", 16, 0, 400, false, true, true));
    text.setColor(0xFFFFFFFF);
    auto first = ImageBRGB::create(64, 64, 4, false);
    auto both = ImageBRGB::create(64, 64, 4, false);
    text.drawText(*first, 40, 4, u"\u3042\u6F22", 0, 0);
    text.drawText(*both, 40, 4, u"\u3042\u6F22\n\u3042", 0, 0);
    const auto [firstLeft, firstRight] = inkColumns(*first);
    ASSERT_LE(firstLeft, firstRight);
    auto secondOnly = ImageBRGB::create(64, 64, 4, false);
    // At 40 - (17 + 2) = 21, the single character drawn here must land where the test expects the
    // second line of the two-line text.
    text.drawText(*secondOnly, 40 - (17 + 2), 4, u"\u3042", 0, 0);
    const auto [secondLeft, secondRight] = inkColumns(*secondOnly);
    EXPECT_LT(secondRight, firstLeft);
    // The combined drawing must span exactly from the second line's left edge to the first line's
    // right edge, so the second line was placed the same in both images.
    EXPECT_EQ(inkColumns(*both), std::make_pair(secondLeft, firstRight));
    // The measured box reaches 19 columns further left and is 19 wider than the single line's -3
    // and 17, the same step used for secondOnly.
    EXPECT_EQ(text.measureText(u"\u3042\n\u3042", 0, 0), (Rect{-3 - 19, 0, 17 + 19, 16}));
}

std::vector<std::uint8_t> greenOf(const ImageBitmap& image) {
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x) out.push_back(image.getPixelAddress(x, y)[1]);
    return out;
}

// An opaque black 32-bit canvas: its glyph fill has one path with and without
// SIMD, so the pictures do not depend on the processor.
std::unique_ptr<ImageBARGB> blackCanvas(std::int32_t w, std::int32_t h) {
    auto image = ImageBARGB::create(w, h, true);
    // The canvas is filled with opaque black first, so the golden comparison sees only what the
    // text adds to it.
    image->setRect(0, 0, w, h, 0xFF000000);
    return image;
}

TEST(FontFreeTypeTest, RasterisedTextMatchesTheGoldenImages) {
    {
        // Vertical: two lines, the second to the left; punctuation and the
        // long-vowel mark in their vertical forms, the Latin letters turned.
        TextRasterizer text;
        ASSERT_TRUE(text.setFont(u"MS Gothic", 24, 0, 400, false, true, true));
        text.setColor(0xFFFFFFFF);
        auto image = blackCanvas(64, 150);
        text.drawText(*image, 40, 2, u"\u3042\u3001\u30FC\uFF08\u6F22\u3002\nAb", 0, 0);
        // Only the second byte of each pixel, through greenOf, is compared with the grey golden
        // image.
        expectGolden("text_vertical.png", 64, 150, greenOf(*image));
    }
    {
        // Horizontal: a blurred grey shadow under white text, underlined,
        // centred on x.
        TextRasterizer text;
        ASSERT_TRUE(text.setFont(u"sans-serif", 20, 0, 700, false, false, false));
        text.setColor(0xFFFFFFFF);
        text.setSecondColor(0xFF808080);
        text.setSecondEffect(2, 2, 12);
        text.setSecondOffset(2, 2);
        text.setUnderline(true);
        auto image = blackCanvas(140, 60);
        text.drawText(*image, 70, 26, u"\u6F22\u5B57 Text\n\u304B\u306A", 0, 1);
        expectGolden("text_shadow.png", 140, 60, greenOf(*image));
    }
}

TEST(FontFreeTypeTest, MissingCharactersComeFromAFallbackFace) {
    auto backend = std::make_unique<FontFreeType>();
    FontFreeType* freeType = backend.get();
    GlyphCache cache;
    Font font(std::move(backend), cache);
    ASSERT_TRUE(font.setDesc(ipaDesc(u"MS Gothic", 16)));
    FreeTypeReference ipa(freeType->facePath(), 16);
    ASSERT_TRUE(ipa.ok());
    // The main face has no index for U+0531, so a glyph selected on the next line has to come from
    // some other face.
    ASSERT_EQ(FT_Get_Char_Index(ipa.face(), 0x0531), 0u);  // Armenian: not in the IPA fonts
    ASSERT_TRUE(font.selectGlyph(0x0531));
    EXPECT_GT(font.getCurrentAdvanceX(), 0);
    auto image = font.getGlyphImage();
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->getWidth(), 0);
    // selectGlyph returns false when no face has the character, and does not fall back to an empty
    // glyph.
    EXPECT_FALSE(font.selectGlyph(0x10FFFD));  // private use: no face has it
}

std::int64_t inkSum(const ImageBS& image) {
    std::int64_t sum = 0;
    for (std::uint8_t v : pixelsOf(image)) sum += v;
    return sum;
}

// Sizes beyond 2048 pixels, height or width, are refused: a damaged record
// asking for 8,000 made glyphs of 40 megapixels.
TEST(FontFreeTypeTest, SizesBeyond2048PixelsAreRefused) {
    const struct {
        std::int32_t size, width;
        bool opens;
        std::int32_t height;
    } cases[] = {
        {-16, 0, true, 17},       {0, 0, true, 17},  // no size: the engine's default of 16
        {INT32_MIN, 0, false, 0}, {100000, 0, false, 0}, {16, INT32_MIN, false, 0}, {16, -8, true, 17},
        {2049, 0, false, 0},      {-2049, 0, false, 0},  {16, 2049, false, 0},      {8000, 0, false, 0},
        {2048, 0, true, 2203},    {16, 2048, true, 17},
    };
    for (const auto& c : cases) {
        FontFreeType backend;
        FontDesc d = ipaDesc(u"MS Gothic", c.size);
        d.width = c.width;
        // A width of -8 opens, while INT32_MIN and 2049 are refused, so the width limit is applied
        // like the height limit.
        EXPECT_EQ(backend.open(u"MS Gothic", d), c.opens) << c.size << " " << c.width;
        if (c.opens) {
            EXPECT_EQ(backend.metrics().height, c.height);
        }
    }
}

// Selecting a glyph asks for its metrics only; the levels, megabytes for a
// large glyph, are handed over only when asked for.
TEST(FontFreeTypeTest, LevelsOnlyWhenAskedFor) {
    FontFreeType backend;
    ASSERT_TRUE(backend.open(u"MS Gothic", ipaDesc(u"MS Gothic", 400)));
    GlyphBitmap full, metricsOnly;
    // The second argument selects whether levels are filled. A size of 400 makes the glyph large
    // enough that skipping them matters.
    ASSERT_TRUE(backend.loadGlyph(U'\u3042', true, full));
    ASSERT_TRUE(backend.loadGlyph(U'\u3042', false, metricsOnly));
    EXPECT_GT(full.inkWidth, 100);
    // The levels hold one byte per ink pixel, row by row, so their count is inkWidth × inkHeight.
    EXPECT_EQ(full.levels.size(), static_cast<std::size_t>(full.inkWidth) * full.inkHeight);
    EXPECT_TRUE(metricsOnly.levels.empty());
    // The levels of the glyph rendered last are handed over once: asked for
    // again, with another glyph in between or not, they come out the same.
    GlyphBitmap again, other, third;
    ASSERT_TRUE(backend.loadGlyph(U'\u3042', true, again));
    EXPECT_EQ(again.levels, full.levels);
    ASSERT_TRUE(backend.loadGlyph(U'\u3044', true, other));
    EXPECT_NE(other.levels, full.levels);
    ASSERT_TRUE(backend.loadGlyph(U'\u3042', true, third));
    EXPECT_EQ(third.levels, full.levels);
    // The metrics must not depend on whether levels were requested, so a metrics-only load can be
    // used for layout.
    for (const auto& [a, b] : {std::pair{full.advanceX, metricsOnly.advanceX}, {full.advanceY, metricsOnly.advanceY},
                               {full.left, metricsOnly.left}, {full.top, metricsOnly.top},
                               {full.inkWidth, metricsOnly.inkWidth}, {full.inkHeight, metricsOnly.inkHeight}})
        EXPECT_EQ(a, b);
}

// Fonts drawn from one file share its face, each with its own size: glyphs
// asked for in turn from several of them, upright, vertical, emboldened and
// narrowed, come out as each font draws them on its own.
TEST(FontFreeTypeTest, FontsOfOneFileTakingTurnsDrawAsAlone) {
    FontDesc bold = ipaDesc(u"MS Gothic", 24);
    bold.weight = 700;
    FontDesc narrow = ipaDesc(u"MS Gothic", 24);
    narrow.width = 6;
    const std::pair<std::u16string, FontDesc> descs[] = {
        {u"MS Gothic", ipaDesc(u"MS Gothic", 16)},
        {u"MS Gothic", ipaDesc(u"MS Gothic", 40)},
        {u"@MS Gothic", ipaDesc(u"@MS Gothic", 24, kFontFlagVertical)},
        {u"MS Gothic", bold},
        {u"MS Gothic", narrow},
    };
    const char32_t text[] = {0x3042, 0x3001, 0x6F22, u'A', u'g', 0x30FC};
    const std::size_t fonts = std::size(descs);
    // alone[f][i] is glyph i from font f rendered with no other font open, which is the reference
    // for the interleaved pass.
    std::vector<std::vector<GlyphBitmap>> alone(fonts);
    for (std::size_t f = 0; f < fonts; ++f) {
        FontFreeType backend;
        ASSERT_TRUE(backend.open(descs[f].first, descs[f].second));
        for (char32_t ch : text) {
            GlyphBitmap glyph;
            ASSERT_TRUE(backend.loadGlyph(ch, true, glyph));
            alone[f].push_back(std::move(glyph));
        }
    }
    std::vector<std::unique_ptr<FontFreeType>> open;
    for (const auto& [face, desc] : descs) {
        open.push_back(std::make_unique<FontFreeType>());
        ASSERT_TRUE(open.back()->open(face, desc));
    }
    // The font loop is the inner one, so the shared face changes between sizes, the vertical mode,
    // bold and narrow on every call.
    for (std::size_t i = 0; i < std::size(text); ++i)
        for (std::size_t f = 0; f < fonts; ++f) {
            GlyphBitmap glyph;
            ASSERT_TRUE(open[f]->loadGlyph(text[i], true, glyph));
            const GlyphBitmap& expected = alone[f][i];
            EXPECT_EQ(glyph.levels, expected.levels) << "font " << f << " character " << i;
            EXPECT_EQ(std::tie(glyph.advanceX, glyph.advanceY, glyph.left, glyph.top, glyph.inkWidth, glyph.inkHeight),
                      std::tie(expected.advanceX, expected.advanceY, expected.left, expected.top, expected.inkWidth,
                               expected.inkHeight))
                << "font " << f << " character " << i;
        }
    // The sizes differ, so a font drawing at another's size would show.
    EXPECT_NE(alone[0][0].inkWidth, alone[1][0].inkWidth);
    EXPECT_NE(alone[3][0].levels, alone[4][0].levels);
}

TEST(FontFreeTypeTest, SynthesisedStylesAndWidthScaling) {
    GlyphCache cache;
    Font regular(std::make_unique<FontFreeType>(), cache);
    ASSERT_TRUE(regular.setDesc(ipaDesc(u"MS Gothic", 32)));
    ASSERT_TRUE(regular.selectGlyph(u'l'));
    const auto plain = regular.getGlyphImage();

    FontDesc boldDesc = ipaDesc(u"MS Gothic", 32);
    boldDesc.weight = 700;
    Font bold(std::make_unique<FontFreeType>(), cache);
    ASSERT_TRUE(bold.setDesc(boldDesc));
    ASSERT_TRUE(bold.selectGlyph(u'l'));
    EXPECT_GT(bold.getGlyphWidth(), regular.getGlyphWidth());
    // Bold must widen the glyph and carry more than 5/4 of the regular ink, so a change of one
    // pixel of width alone does not pass.
    EXPECT_GT(inkSum(*bold.getGlyphImage()), inkSum(*plain) * 5 / 4);

    Font italic(std::make_unique<FontFreeType>(), cache);
    ASSERT_TRUE(italic.setDesc(ipaDesc(u"MS Gothic", 32, kFontFlagItalic)));
    ASSERT_TRUE(italic.selectGlyph(u'l'));
    // Slanted: the stem's top moves right by a fifth of its height or so.
    auto topInk = [](Font& font) {
        const auto image = font.getGlyphImage();
        std::int32_t x = 0;
        while (x < image->getWidth() && *image->getPixelAddress(x, 0) < 128) ++x;
        return font.getGlyphLeft() + x;
    };
    // For example, a glyph height of 24 requires the top of the stem to move right by at least 4
    // pixels.
    EXPECT_GE(topInk(italic), topInk(regular) + regular.getGlyphHeight() / 6);

    FontDesc narrowDesc = ipaDesc(u"MS Gothic", 16);
    narrowDesc.width = 4;
    Font narrow(std::make_unique<FontFreeType>(), cache);
    ASSERT_TRUE(narrow.setDesc(narrowDesc));
    EXPECT_EQ(narrow.getAverageCharWidth(), 4);
    EXPECT_EQ(narrow.getHeight(), 17);
    EXPECT_EQ(narrow.getGlyphAdvanceX(u'A'), 4);
    // Width 4 halves the average width from 8. Both advances are halved, 8 to 4 and 16 to 8, while
    // the height stays 17.
    EXPECT_EQ(narrow.getGlyphAdvanceX(0x3042), 8);
}

}  // namespace
}  // namespace lumo::image
