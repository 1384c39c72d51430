/*
 * Lays out one logical line of ideograph bases carrying ruby readings at a fixed width, and checks
 * where the bases and ruby characters land. RubyLine appends every base and plain glyph both to
 * its own items and to the layout's last logical line. It also keeps each ruby character in
 * rubyChars in creation order, so the expected vectors follow build order. Each case builds the
 * line, runs every pass through runPasses, then reads x, y and line back from the shared items.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen/textlayout/TextLayout.h"
#include "tests/screen/textlayout/LayoutTestItems.h"

namespace lumo::textlayout {
namespace {

using test::glyph;
using test::runPasses;

// Builds one logical line of bases (ideographs, 20 wide) under readings of
// 10-wide ruby characters (ascent 8, height 10), with plain text between.
class RubyLine {
public:
    explicit RubyLine(std::int32_t width) { layout.fixedWidth = width; }

    RubyLine& text(std::u32string_view text) {
        for (char32_t c : text) add(glyph(c));
        return *this;
    }
    // A reading of `chars` characters over `bases` bases; totalAdvance the
    // characters' width unless given.
    RubyLine& reading(int bases, int chars, bool grouped = false, std::int32_t totalAdvance = -1) {
        // Each call makes a new reading. Readings built with grouped share the current group
        // object until newGroup replaces it.
        auto ruby = std::make_shared<RubyText>();
        for (int i = 0; i < chars; ++i) {
            auto c = glyph(0x304B, 10);
            c->ascent = 8;
            ruby->chars.push_back(c);
            rubyChars.push_back(c);
        }
        // Because totalAdvance is stated apart from the characters, a reading with no characters
        // can still take width, as in the last case.
        ruby->totalAdvance = totalAdvance >= 0 ? totalAdvance : 10 * chars;
        if (grouped) ruby->group = group;
        for (int i = 0; i < bases; ++i) {
            auto base = glyph(0x6F22);
            base->ruby = ruby;
            add(base);
        }
        return *this;
    }
    RubyLine& newGroup() {
        group = std::make_shared<Ruby>();
        return *this;
    }

    std::vector<std::int32_t> xs(const std::vector<std::shared_ptr<Inline>>& of) const {
        std::vector<std::int32_t> result;
        for (const auto& item : of) result.push_back(item->x);
        return result;
    }

    TextLayout layout;
    std::vector<std::shared_ptr<Inline>> items;
    std::vector<std::shared_ptr<Inline>> rubyChars;

private:
    // The same shared pointer goes into both lists, so the positions the passes write are read
    // back through items.
    void add(std::shared_ptr<Inline> item) {
        items.push_back(item);
        layout.logicalLines.back()->items.push_back(std::move(item));
    }

    std::shared_ptr<Ruby> group = std::make_shared<Ruby>();
};

struct RubyCase {
    const char* name;
    std::function<void(RubyLine&)> build;
    std::int32_t width;
    std::vector<std::int32_t> itemXs;
    std::vector<std::int32_t> rubyXs;
};

// Worked first case: six characters make a reading 60 wide over 40 of bases. The extra 20 goes 5
// to either side of each base, so the bases sit at 25 and 55, the next ideograph at 80, and the
// ruby runs from 20 in steps of 10. A single ruby character over three bases sits at (60 - 10) / 2
// = 25.
TEST(RubyLayoutTest, WideningOverhangAndPlacement) {
    const RubyCase cases[] = {
        {"six ruby characters widen two bases by 5 on each side",
         [](RubyLine& l) { l.text(U"\u4E00").reading(2, 6).text(U"\u4E00"); },
         200,
         {0, 25, 55, 80},
         {20, 30, 40, 50, 60, 70}},
        {"the widening gives way to the overhang over hiragana",
         [](RubyLine& l) { l.text(U"\u3042").reading(2, 6).text(U"\u3042"); },
         200,
         {0, 20, 50, 70},
         {15, 25, 35, 45, 55, 65}},
        {"positive spacing before the run is overhung too",
         [](RubyLine& l) { l.text(U"\u300D").reading(1, 3).text(U"\u3001"); },
         200,
         {0, 30, 50},
         {25, 35, 45}},
        {"one ruby character is centred over three bases",
         [](RubyLine& l) { l.reading(3, 1); },
         200,
         {0, 20, 40},
         {25}},
        {"a group whose first reading is too wide is one run",
         [](RubyLine& l) { l.reading(1, 3, true).reading(1, 1, true); },
         200,
         {0, 20},
         {0, 10, 20, 30}},
        {"the same readings standing alone are laid out apart",
         [](RubyLine& l) { l.reading(1, 3).reading(1, 1); },
         200,
         {5, 30},
         {0, 10, 20, 35}},
        {"a group whose readings all fit is centred reading by reading",
         [](RubyLine& l) { l.reading(2, 2, true).reading(1, 1, true); },
         200,
         {0, 20, 40},
         {5, 25, 45}},
        {"a run never extends past a line break",
         [](RubyLine& l) { l.reading(2, 6, true).reading(2, 3, true); },
         50,
         {5, 35, 0, 20},
         {0, 10, 20, 30, 40, 50, 1, 15, 28}},
        {"no ruby characters: nothing placed, nothing widened",
         [](RubyLine& l) { l.reading(2, 0); },
         200,
         {0, 20},
         {}},
        {"no ruby characters but a stated width: widened, nothing placed",
         [](RubyLine& l) { l.reading(2, 0, false, 60); },
         200,
         {5, 35},
         {}},
    };
    for (const RubyCase& c : cases) {
        RubyLine line(c.width);
        c.build(line);
        runPasses(line.layout);
        EXPECT_EQ(line.xs(line.items), c.itemXs) << c.name;
        EXPECT_EQ(line.xs(line.rubyChars), c.rubyXs) << c.name;
    }
}

TEST(RubyLayoutTest, RubySitsOnTopOfItsBase) {
    RubyLine line(200);
    line.text(U"\u4E00").reading(2, 6).text(U"\u4E00");
    runPasses(line.layout);
    // The line grows by the ruby's height (10) above the base's top.
    EXPECT_EQ(line.layout.height, 30);
    // The base's baseline is 10 + 16 = 26 below the top, and the ruby's baseline is its ascent of
    // 8.
    EXPECT_EQ(line.items[1]->y, 26);
    EXPECT_EQ(line.rubyChars[0]->y, 8);
    EXPECT_EQ(line.rubyChars[0]->line, 0);
}

TEST(RubyLayoutTest, BrokenGroupPlacesEachPartOnItsLine) {
    RubyLine line(50);
    line.reading(2, 6, true).reading(2, 3, true);
    runPasses(line.layout);
    EXPECT_EQ(line.layout.layoutedLines[0]->breaks, (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(line.rubyChars[5]->line, 0);
    EXPECT_EQ(line.rubyChars[6]->line, 1);
    EXPECT_EQ(line.items[2]->y, 56);
    EXPECT_EQ(line.rubyChars[6]->y, 38);
}

TEST(RubyLayoutTest, OneReadingNeverBreaks) {
    // Four bases of one reading in a line two bases wide: the reading stays
    // whole as long as its bases fit at all.
    RubyLine line(60);
    line.text(U"\u3042\u3042").reading(2, 2).text(U"\u3042");
    runPasses(line.layout);
    EXPECT_EQ(line.layout.layoutedLines[0]->breaks, (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(line.xs(line.items), (std::vector<std::int32_t>{0, 40, 0, 20, 40}));
}

}  // namespace
}  // namespace lumo::textlayout
