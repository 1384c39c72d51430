// Character attributes: the saved stack, how they become fonts, the glyph
// layers a character renders and draws, and half-width punctuation.

#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::CharAtr;
using tov::textarealayer::Character;

CharAtr sized(std::int32_t size) {
    CharAtr atr = CharAtr::textDefault();
    atr.size = size;
    return atr;
}

TEST_F(TextAreaTest, DefaultsOfTextAndRubyAttributes) {
    EXPECT_EQ(*layer_->charAtr(), CharAtr::textDefault());
    EXPECT_EQ(*layer_->rubyCharAtr(), CharAtr::rubyDefault());
    const CharAtr text = CharAtr::textDefault();
    EXPECT_EQ(text.face, u"sans-serif");
    EXPECT_EQ(text.size, 16);
    EXPECT_EQ(text.scale, 256);
    EXPECT_EQ(text.weight, 400);
    EXPECT_EQ(text.a.color, 0xFFFFFFFFu);
    EXPECT_EQ(text.b.color, 0u);
    EXPECT_EQ(text.c.color, 0u);
    EXPECT_EQ(CharAtr::rubyDefault().size, 8);
    // The commands' starting point: no face, colour B white.
    const CharAtr plain;
    EXPECT_TRUE(plain.face.empty());
    EXPECT_EQ(plain.b.color, 0xFFFFFFFFu);
    EXPECT_EQ(plain.size, 16);
    EXPECT_EQ(layer_->font().getDesc().size, 16);
    EXPECT_EQ(layer_->rubyFont().getDesc().size, 8);
}

TEST_F(TextAreaTest, TheStackKeepsTheNewestEight) {
    layer_->setCharAtr(sized(10));
    for (std::int32_t i = 1; i <= 9; ++i) layer_->pushCharAtr(sized(10 + i));
    EXPECT_EQ(layer_->charAtr()->size, 19);
    EXPECT_EQ(layer_->charAtrStack().size(), 8u);
    for (std::int32_t expected = 18; expected >= 11; --expected) {
        layer_->popCharAtr();
        EXPECT_EQ(layer_->charAtr()->size, expected);
        EXPECT_EQ(layer_->font().getDesc().size, expected);
    }
    // The ninth pop finds the stack empty: A0 was dropped by the ninth push.
    layer_->popCharAtr();
    EXPECT_EQ(layer_->charAtr()->size, 11);
    EXPECT_TRUE(layer_->charAtrStack().empty());
}

TEST_F(TextAreaTest, AttributesBecomeTheFontDescription) {
    struct Case {
        std::int32_t width, size, scale;
        bool italic, fixed;
        std::int32_t wantWidth, wantSize, wantFlags;
    };
    const Case cases[] = {
        {0, 16, 256, false, false, 0, 16, 0},   {10, 20, 128, true, false, 5, 10, 1},
        {1, 16, 128, false, true, 1, 8, 2},     {-1, 16, 128, true, true, -1, 8, 3},
        {7, 24, 384, false, false, 10, 36, 0},
    };
    for (const Case& c : cases) {
        CharAtr atr = CharAtr::textDefault();
        atr.width = c.width;
        atr.size = c.size;
        atr.scale = c.scale;
        atr.weight = 700;
        atr.italic = c.italic;
        atr.fixedPitch = c.fixed;
        layer_->setCharAtr(atr);
        const lumo::image::FontDesc& desc = layer_->font().getDesc();
        EXPECT_EQ(desc.width, c.wantWidth);
        EXPECT_EQ(desc.size, c.wantSize);
        EXPECT_EQ(desc.weight, 700);
        EXPECT_EQ(desc.flags, c.wantFlags);
    }
}

TEST_F(TextAreaTest, TheFontIsReopenedOnlyWhenItsDescriptionChanges) {
    CharAtr atr = CharAtr::textDefault();
    layer_->setCharAtr(atr);
    const int opens = fontState_->opens;
    atr.a.color = 0xFF00FF00;  // colours and flags 3 and 4 are not the font's business
    atr.flag3 = true;
    layer_->setCharAtr(atr);
    layer_->makeCharacter('a');
    layer_->setCharAtr(atr);
    EXPECT_EQ(fontState_->opens, opens);
    atr.weight = 700;
    layer_->setCharAtr(atr);
    EXPECT_EQ(fontState_->opens, opens + 1);
}

TEST_F(TextAreaTest, FacesGoThroughTheFontNameTable) {
    fontNames_->addEntry(u"message", u"Message", 0, u"IPAPGothic");
    CharAtr atr = CharAtr::textDefault();
    atr.face = u"message";
    layer_->setCharAtr(atr);
    EXPECT_EQ(layer_->font().getDesc().face, u"IPAPGothic");
    // A change of the player's choice reopens the fonts at the next notice.
    fontNames_->setFontName(u"message", u"IPAMincho");
    layer_->stateChanged(lumo::core::ChangeEvent{fontNames_.get()});
    EXPECT_EQ(layer_->font().getDesc().face, u"IPAMincho");
    // Names without entry pass unchanged.
    atr.face = u"Some Face";
    layer_->setCharAtr(atr);
    EXPECT_EQ(layer_->font().getDesc().face, u"Some Face");
}

TEST_F(TextAreaTest, VerticalTextReopensBothFontsAndClearsTheText) {
    layer_->appendText(u"ab");
    layer_->setVertical(true);
    EXPECT_TRUE(layer_->items().empty());
    EXPECT_EQ(layer_->font().getDesc().flags & lumo::image::kFontFlagVertical, lumo::image::kFontFlagVertical);
    EXPECT_EQ(layer_->rubyFont().getDesc().flags & lumo::image::kFontFlagVertical, lumo::image::kFontFlagVertical);
    EXPECT_TRUE(layer_->makeCharacter('a')->isVertical());
}

TEST_F(TextAreaTest, CharacterMetricsComeFromTheFont) {
    const auto a = layer_->makeCharacter('A');
    EXPECT_EQ(a->em, 16);
    EXPECT_EQ(a->ascent, 12);
    EXPECT_EQ(a->height, 16);
    EXPECT_EQ(a->advance, 8);
    // The fake glyph: ink 6 x 12 from x = 1 sitting on the baseline.
    EXPECT_EQ(a->box(), (lumo::Rect{1, -12, 6, 12}));
    // Controls have no extent; a character the font lacks has no glyphs.
    const auto lf = layer_->makeCharacter(10);
    EXPECT_EQ(lf->advance, 0);
    EXPECT_TRUE(lf->box().isEmpty());
    EXPECT_EQ(lf->glyph(Character::kLayerA), nullptr);
    const auto missing = layer_->makeCharacter(0xFFFF);
    EXPECT_EQ(missing->advance, 0);
    EXPECT_EQ(missing->glyph(Character::kLayerA), nullptr);
}

TEST_F(TextAreaTest, LayersWithoutAlphaAreNeitherRenderedNorDrawn) {
    // Default text attributes: only layer A has a colour.
    const auto a = layer_->makeCharacter('A');
    ASSERT_NE(a->glyph(Character::kLayerA), nullptr);
    EXPECT_EQ(a->glyph(Character::kLayerB), nullptr);
    EXPECT_EQ(a->glyph(Character::kLayerC), nullptr);
    auto canvas = canvas32(32, 32);
    const auto blank = pixelsOf(*canvas);
    a->draw(*canvas, 8, 20, 0);
    a->draw(*canvas, 8, 20, 1);
    EXPECT_EQ(pixelsOf(*canvas), blank);
    a->draw(*canvas, 8, 20, 2);
    // Every changed pixel lies in layer A's glyph at the pen point.
    const auto drawn = pixelsOf(*canvas);
    int changed = 0;
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x)
            if (drawn[y * 32 + x] != blank[y * 32 + x]) {
                ++changed;
                EXPECT_TRUE(x >= 9 && x < 15 && y >= 8 && y < 20) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
}

TEST_F(TextAreaTest, EachLayerDrawsInItsPassColourAndOffset) {
    CharAtr atr = CharAtr::textDefault();
    atr.a.color = 0xFFFF0000;
    atr.b.color = 0xFF00FF00;
    atr.b.effect = {1, 1, 1};
    atr.b.offset = {1, 0};
    atr.c.color = 0xFF0000FF;
    atr.c.offset = {3, 2};
    layer_->setCharAtr(atr);
    const auto ch = layer_->makeCharacter(0x3042);  // 16 x 16 cell, ink 14 x 14 at (1, -14)
    ASSERT_NE(ch->glyph(Character::kLayerB), nullptr);
    // B is grown by its effect by one pixel all round.
    EXPECT_EQ(ch->glyph(Character::kLayerB)->getWidth(), ch->glyph(Character::kLayerA)->getWidth() + 2);
    EXPECT_EQ(ch->box(), (lumo::Rect{1, -15, 17, 17}));
    for (int pass = 0; pass < 3; ++pass) {
        auto canvas = canvas32(40, 40, 0xFF000000);
        ch->draw(*canvas, 10, 30, pass);
        const auto px = pixelsOf(*canvas);
        // Each pass paints only its own colour's channel.
        const std::uint32_t mask = pass == 0 ? 0x0000FF : pass == 1 ? 0x00FF00 : 0xFF0000;
        lumo::Rect seen;
        for (std::int32_t y = 0; y < 40; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                if ((px[y * 40 + x] & 0xFFFFFF) != 0) {
                    EXPECT_EQ(px[y * 40 + x] & 0xFFFFFF & ~mask, 0u) << pass;
                    lumo::uniteRects(seen, seen, lumo::Rect{x, y, 1, 1});
                }
        const lumo::Rect expected = pass == 0 ? lumo::Rect{14, 18, 14, 14}
                                  : pass == 1 ? lumo::Rect{11, 15, 16, 16}
                                              : lumo::Rect{11, 16, 14, 14};
        EXPECT_TRUE(expected.containsRect(seen)) << pass;
        EXPECT_FALSE(seen.isEmpty()) << pass;
    }
}

TEST_F(TextAreaTest, FullWidthPunctuationIsFittedToHalfACell) {
    struct Case {
        std::int32_t code, em, advance;
        std::int32_t wantAdvance, wantShift;
    };
    const Case cases[] = {
        {0x300C, 32, 32, 16, -16},  // opening bracket
        {0x3002, 32, 32, 16, 0},    // full stop
        {0x300D, 32, 32, 16, 0},    // closing bracket
        {0x3001, 32, 32, 16, 0},    // comma
        {0x30FB, 32, 32, 16, -8},   // middle dot
        {0xFF1A, 32, 30, 16, -6},   // colon
        {0x3042, 32, 32, 32, 0},    // not punctuation
        {0x00B7, 32, 32, 32, 0},    // Latin-1: never
    };
    for (const Case& c : cases) {
        std::int32_t advance = c.advance, shift = 0;
        Character::applyHalfWidth(c.code, c.em, advance, shift);
        EXPECT_EQ(advance, c.wantAdvance) << std::hex << c.code;
        EXPECT_EQ(shift, c.wantShift) << std::hex << c.code;
    }
    // Made at em 32 and advance 32 (the fake font at size 32).
    layer_->setCharAtr(sized(32));
    const auto open = layer_->makeCharacter(0x300C);
    EXPECT_EQ(open->em, 32);
    EXPECT_EQ(open->advance, 16);
    EXPECT_EQ(open->shift(), -16);
    const auto stop = layer_->makeCharacter(0x3002);
    EXPECT_EQ(stop->advance, 16);
    EXPECT_EQ(stop->shift(), 0);
    // The shift moves the drawn glyph and the bounds along the line.
    open->setPosition(20, 40, 0);
    EXPECT_EQ(open->getBounds(), open->box().translated(20 - 16, 40));
}

}  // namespace
}  // namespace velmarin::test
