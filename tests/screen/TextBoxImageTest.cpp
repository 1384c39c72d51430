#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "image/ImageBARGB.h"
#include "image/text/GlyphCache.h"
#include "image/text/TextRasterizer.h"
#include "screen/compo/TextBoxImage.h"
#include "tests/support/FakeFontBackend.h"

using lumo::Rect;
using lumo::image::GlyphCache;
using lumo::image::ImageBARGB;
using lumo::image::TextRasterizer;
using lumo::imagecompo::TextBoxImage;

namespace {

// The box around every pixel with alpha, in output image coordinates.
Rect inkBox(const ImageBARGB& image) {
    std::int32_t left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            if (image.getPixelAddress(x, y)[3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return Rect{};
    return Rect{left - image.getOffsetX(), top - image.getOffsetY(), right - left + 1, bottom - top + 1};
}

struct TextBoxFixture : testing::Test {
    TextBoxFixture()
        : rasterizer(std::make_shared<TextRasterizer>(std::make_unique<lumo::image::test::FakeFontBackend>(), cache)),
          box(rasterizer) {
        EXPECT_TRUE(rasterizer->setFont(u"Fake", 16, 0, 400, false, false, false));
        rasterizer->setColor(0xFFFFFFFFu);
    }
    GlyphCache cache;
    std::shared_ptr<TextRasterizer> rasterizer;
    TextBoxImage box;
};

}  // namespace

// Centre alignments put the text's ink in the middle of the padded rectangle.
TEST_F(TextBoxFixture, CentredTextSitsInTheMiddle) {
    box.setTextRect(Rect{10, 20, 100, 40});
    box.setInsets(4, 0, 4, 0);
    box.setText(u"ab");
    box.setAlignment(1, 1);
    ASSERT_TRUE(box.update());
    ASSERT_TRUE(box.getOutput());
    EXPECT_EQ(box.getOutputBounds(), (Rect{10, 20, 100, 40}));
    const Rect ink = inkBox(*box.getOutput());
    ASSERT_FALSE(ink.isEmpty());
    // Horizontally the ink gaps match to the pixel (each glyph's ink starts
    // one pixel into its advance and ends one before it).
    EXPECT_EQ(ink.x - 10, 110 - ink.right());
    // Vertically the line lies within the rectangle, about its middle.
    EXPECT_GE(ink.y, 20);
    EXPECT_LE(ink.bottom(), 60);
    EXPECT_LE(std::abs((ink.y - 20) - (60 - ink.bottom())), rasterizer->getFontHeight());

    // Unchanged: no new rendering.
    EXPECT_FALSE(box.update());
}

// The output image is kept while its bounds stay; a background widens them.
TEST_F(TextBoxFixture, OutputReplacedOnlyWhenBoundsChange) {
    box.setTextRect(Rect{0, 0, 50, 20});
    box.setText(u"a");
    ASSERT_TRUE(box.update());
    const ImageBARGB* first = box.getOutput().get();
    box.setText(u"b");
    ASSERT_TRUE(box.update());
    EXPECT_EQ(box.getOutput().get(), first);

    std::shared_ptr<ImageBARGB> frame(ImageBARGB::create(60, 30, true));
    frame->setRect(0, 0, 60, 30, 0x80FF0000u);
    frame->setOffset(5, 5);  // shows at (-5, -5)
    box.setBackgroundImage(frame);
    ASSERT_TRUE(box.update());
    EXPECT_EQ(box.getOutputBounds(), (Rect{-5, -5, 60, 30}));
    EXPECT_EQ(box.getOutput()->getPixelAddress(0, 0)[3], 0x80);  // the frame's corner
    EXPECT_EQ(box.getOutput()->getPixelAddress(59, 29)[3], 0x80);
}

// The text is cut at the text rectangle.
TEST_F(TextBoxFixture, TextClippedToItsRectangle) {
    std::shared_ptr<ImageBARGB> frame(ImageBARGB::create(100, 40, true));
    box.setBackgroundImage(frame);
    box.setTextRect(Rect{0, 0, 12, 40});
    box.setText(u"abcdef");
    ASSERT_TRUE(box.update());
    const Rect ink = inkBox(*box.getOutput());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.right(), 12);
}

// Where the ink lands for each writing direction and alignment pair: written
// horizontally, the line alignment moves the text down and the text
// alignment across; written vertically, the first line stands at the right
// (line alignment 0) and the text alignment moves it down.
TEST_F(TextBoxFixture, AlignmentsInBothWritingDirections) {
    struct Case {
        bool vertical;
        std::int32_t lineAlign, textAlign;
        bool left, right, top, bottom;  // ink within 40 pixels of that side
    };
    const Case cases[] = {
        {false, 0, 0, true, false, true, false},  {false, 2, 2, false, true, false, true},
        {false, 1, 1, false, false, false, false}, {true, 0, 0, false, true, true, false},
        {true, 2, 2, true, false, false, true},   {true, 1, 1, false, false, false, false},
        {true, 0, 2, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.lineAlign << ","
                                        << c.textAlign);
        ASSERT_TRUE(rasterizer->setFont(u"Fake", 16, 0, 400, false, false, c.vertical));
        box.setTextRect(Rect{0, 0, 200, 200});
        box.setText(u"abc");
        box.setAlignment(c.lineAlign, c.textAlign);
        ASSERT_TRUE(box.update());
        const Rect ink = inkBox(*box.getOutput());
        ASSERT_FALSE(ink.isEmpty());
        // Three glyphs of 8 pixels along the line, one line of 16 across it.
        EXPECT_TRUE(c.vertical ? ink.height > ink.width : ink.width > ink.height);
        EXPECT_EQ(ink.x < 40, c.left);
        EXPECT_EQ(ink.right() > 160, c.right);
        EXPECT_EQ(ink.y < 40, c.top);
        EXPECT_EQ(ink.bottom() > 160, c.bottom);
        if (c.lineAlign == 1 && c.textAlign == 1) {
            EXPECT_LE(std::abs(ink.x - (200 - ink.right())), rasterizer->getFontHeight());
            EXPECT_LE(std::abs(ink.y - (200 - ink.bottom())), rasterizer->getFontHeight());
        }
    }
}

// A text rectangle without width shows no text: without a background there
// is no output at all, with one the output is the background alone.
TEST_F(TextBoxFixture, TextRectangleOfWidthZeroDrawsNoText) {
    box.setTextRect(Rect{10, 10, 0, 30});
    box.setText(u"abc");
    EXPECT_TRUE(box.update());
    EXPECT_FALSE(box.getOutput());
    EXPECT_FALSE(box.redraw());

    std::shared_ptr<ImageBARGB> frame(ImageBARGB::create(60, 50, true));
    box.setBackgroundImage(frame);
    ASSERT_TRUE(box.update());
    ASSERT_TRUE(box.getOutput());
    EXPECT_EQ(box.getOutputBounds(), (Rect{0, 0, 60, 50}));
    EXPECT_TRUE(inkBox(*box.getOutput()).isEmpty());
}

// Alignments and insets anywhere in the int32 range (the box takes them as
// set): the anchor's product of alignment and free extent passes 64 bits and
// saturates, which puts the text out of sight.
TEST_F(TextBoxFixture, AlignmentsAndInsetsAtTheInt32LimitsSaturateTheAnchor) {
    const struct {
        bool vertical;
        std::int32_t lineAlign, textAlign;
    } cases[] = {{false, 0, INT32_MAX}, {false, INT32_MAX, 0}, {false, INT32_MIN, INT32_MIN},
                 {true, INT32_MIN, 0},  {true, 0, INT32_MAX},  {true, INT32_MAX, INT32_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.lineAlign << "," << c.textAlign);
        ASSERT_TRUE(rasterizer->setFont(u"Fake", 16, 0, 400, false, false, c.vertical));
        box.setTextRect(Rect{0, 0, 100, 40});
        box.setInsets(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
        box.setText(u"abc");
        box.setAlignment(c.lineAlign, c.textAlign);
        ASSERT_TRUE(box.update());
        ASSERT_TRUE(box.getOutput());
        EXPECT_TRUE(inkBox(*box.getOutput()).isEmpty());
    }
}
