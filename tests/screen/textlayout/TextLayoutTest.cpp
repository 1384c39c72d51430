/*
 * Lays text out through runPasses at a fixed width, then checks where items land, where lines
 * break, how tall the layout is and what the position queries return. checkCase applies an
 * optional setUp to the empty layout and appends the text to the last logical line. It then checks
 * each item's x, its visual line and its baseline y on a grid of 20 px lines. The other tests
 * build layouts by hand to cover several paragraphs, line modes with gaps and indents, vertical
 * alignment, and a hundred thousand items.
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

using test::append;
using test::glyph;
using test::runPasses;

struct Placed {
    std::int32_t x;
    std::int32_t line;
};

// Only align is set; every other LineMode field keeps its default.
LineMode aligned(std::int32_t align) {
    LineMode mode;
    mode.align = align;
    return mode;
}

struct LayoutCase {
    const char* name;
    std::u32string text;
    std::int32_t width;
    std::function<void(TextLayout&)> setUp;
    std::vector<Placed> expected;
};

// Items of em 20 (full-width 20 wide, half-width 10) in lines 20 tall, so the
// baseline of visual line k lies at 20k + 16.
void checkCase(const LayoutCase& c) {
    TextLayout layout;
    layout.fixedWidth = c.width;
    // setUp runs before the text is appended and before any pass, so it configures the same last
    // logical line the text then fills.
    if (c.setUp) c.setUp(layout);
    append(layout, c.text);
    runPasses(layout);
    const auto& items = layout.logicalLines.back()->items;
    ASSERT_EQ(items.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->x, c.expected[i].x) << c.name << ", item " << i;
        EXPECT_EQ(items[i]->line, c.expected[i].line) << c.name << ", item " << i;
        EXPECT_EQ(items[i]->y, 20 * c.expected[i].line + 16) << c.name << ", item " << i;
    }
    // With one paragraph, the position count is its number of visual lines, which is the last
    // item's line plus one.
    EXPECT_EQ(layout.getPositionCount(), c.expected.back().line + 1) << c.name;
    EXPECT_EQ(layout.height, 20 * (c.expected.back().line + 1)) << c.name;
}

TEST(TextLayoutTest, BreaksAndJustifiesLines) {
    const auto align = [](std::int32_t a) { return [a](TextLayout& l) { l.setLastLineMode(aligned(a)); }; };
    const LayoutCase cases[] = {
        {"fits", U"\u3042\u3044\u3046", 100, nullptr, {{0, 0}, {20, 0}, {40, 0}}},
        {"fits, justified to the last line", U"\u3042\u3044\u3046", 100, align(4), {{0, 0}, {40, 0}, {80, 0}}},
        {"a number with a full stop stays whole",
         U"\u3042\u3044\u30463.14",
         90,
         nullptr,
         {{0, 0}, {35, 0}, {70, 0}, {0, 1}, {10, 1}, {20, 1}, {30, 1}}},
        {"a number with a comma stays whole",
         U"\u3042\u3044\u30461,000",
         90,
         nullptr,
         {{0, 0}, {35, 0}, {70, 0}, {0, 1}, {10, 1}, {20, 1}, {30, 1}, {40, 1}}},
        {"Latin words are not split",
         U"abc defg hij",
         60,
         nullptr,
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 1}, {10, 1}, {20, 1}, {30, 1}, {40, 1}, {0, 2}, {10, 2}, {20, 2}}},
        {"an ideographic full stop never starts a line",
         U"\u3042\u3044\u3046\u3048\u304A\u3002",
         100,
         nullptr,
         {{0, 0}, {26, 0}, {53, 0}, {80, 0}, {0, 1}, {20, 1}}},
        {"a closing bracket never starts a line",
         U"\u3042\u3044\u3046\u3048\u304A\u300D",
         100,
         nullptr,
         {{0, 0}, {26, 0}, {53, 0}, {80, 0}, {0, 1}, {20, 1}}},
        {"spaces at a wrapped line's start take no width",
         U"\u3042\u3044\u3046\u3048\u304A  \u304B",
         100,
         nullptr,
         {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {0, 1}, {0, 1}, {0, 1}}},
        {"an ideographic space keeps its width at the paragraph start only",
         U"\u3000\u3042\u3044\u3046\u3048\u3000\u304B",
         100,
         nullptr,
         {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {0, 1}, {0, 1}}},
        {"trailing spaces hang outside the measure",
         U"aa bb cccc",
         60,
         align(4),
         {{0, 0}, {10, 0}, {27, 0}, {40, 0}, {50, 0}, {60, 0}, {0, 1}, {10, 1}, {20, 1}, {30, 1}}},
        {"a hanging space takes no part in end alignment",
         U"aaaa bbbb",
         60,
         align(2),
         {{20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {20, 1}, {30, 1}, {40, 1}, {50, 1}}},
        {"a tab with no stop beyond it goes to the end of the line",
         U"\u3042\u3044\t\u3046",
         100,
         [](TextLayout& l) { l.setLastTabSet({30}); },
         {{0, 0}, {20, 0}, {40, 0}, {0, 1}}},
        {"only the text after the last tab is aligned",
         U"\u3042\t\u3044",
         100,
         [](TextLayout& l) {
             // Two tab stops, and end alignment applies only to what follows the last tab: the
             // last hiragana ends at the 100 px measure, so it sits at 80.
             l.setLastTabSet({30, 70});
             l.setLastLineMode(aligned(2));
         },
         {{0, 0}, {20, 0}, {80, 0}}},
        {"a relative indent marker sets where wrapped lines start",
         U"\u3042\x1F\u3044\u3046\u3048\u304A\u304B\u304D\u304F",
         100,
         [](TextLayout& l) { l.setLastAutoIndent({kAutoIndentRelative, 0, 0}); },
         {{0, 0}, {20, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {20, 1}, {40, 1}, {60, 1}}},
    };
    for (const LayoutCase& c : cases) checkCase(c);
}

TEST(TextLayoutTest, LastLineByAlignment) {
    // Last-line positions of the two leftover items by align value: 2 puts them at the end (60,
    // 80), 3 centres them (30, 50), 4 spreads them to both edges (0, 80), and 0, 1 and 5 leave
    // them at the start.
    const std::vector<std::int32_t> lastLine[] = {{0, 20}, {0, 20}, {60, 80}, {30, 50}, {0, 80}, {0, 20}};
    for (std::int32_t align = 0; align < 6; ++align) {
        std::vector<Placed> expected = {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}};
        for (std::int32_t x : lastLine[align]) expected.push_back({x, 1});
        checkCase({"align", U"\u3042\u3044\u3046\u3048\u304A\u304B\u304D", 100,
                   [align](TextLayout& l) { l.setLastLineMode(aligned(align)); }, expected});
    }
}

TEST(TextLayoutTest, OverfullItemHoldsALineOfItsOwn) {
    TextLayout layout;
    layout.fixedWidth = 100;
    auto wide = glyph(0x4E00);
    wide->advance = 150;
    append(layout, {wide});
    append(layout, U"\u3042\u3044");
    runPasses(layout);
    const auto& items = layout.logicalLines.back()->items;
    EXPECT_EQ(layout.layoutedLines[0]->breaks, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(items[0]->x, 0);
    EXPECT_EQ(items[1]->x, 0);
    EXPECT_EQ(items[1]->line, 1);
    EXPECT_EQ(items[2]->x, 20);
    // Narrower than one item: every item on a line of its own.
    layout.fixedWidth = 5;
    // At width 5 no item fits, yet each still gets a line of its own.
    runPasses(layout);
    EXPECT_EQ(layout.layoutedLines[0]->breaks, (std::vector<std::int32_t>{1, 2, 3}));
}

// The first candidate needs shrinking (badness x), the break before it
// stretching (badness y): the earlier break is taken exactly when y < x.
TEST(TextLayoutTest, ShrinkOrStretchChoice) {
    const std::u32string text = U"a a a a a a a a bbb";
    struct Case {
        std::int32_t width;
        std::vector<std::int32_t> breaks;
    };
    // 170: x = (20/24)^2 = 0.69, y = 10 (20/105)^2 = 0.36; 180: x = 0.17, y = 0.82.
    for (const Case& c : {Case{170, {16, 19}}, Case{180, {19}}}) {
        TextLayout layout;
        layout.fixedWidth = c.width;
        append(layout, text);
        runPasses(layout);
        EXPECT_EQ(layout.layoutedLines[0]->breaks, c.breaks) << c.width;
    }
    // The shrunk line: 10 px taken from eight spaces of 3 px shrink each, the
    // remainders carried so the shares add up.
    TextLayout layout;
    layout.fixedWidth = 180;
    layout.setLastLineMode(aligned(4));
    append(layout, text);
    runPasses(layout);
    // The shrink comes out in whole pixels at the junctions around the spaces, so bbb ends at 170
    // + 10 = 180, exactly the measure.
    const std::vector<std::int32_t> expected = {0,  9,   19,  28,  38,  47,  57,  65,  75, 84,
                                                94, 103, 113, 122, 132, 140, 150, 160, 170};
    std::vector<std::int32_t> xs;
    for (const auto& item : layout.logicalLines.back()->items) xs.push_back(item->x);
    EXPECT_EQ(xs, expected);
}

TEST(TextLayoutTest, IndentMarkerCarriesIntoTheNextParagraph) {
    TextLayout layout;
    layout.fixedWidth = 100;
    layout.setAutoIndent({kAutoIndentRelative, 0, 0});
    layout.setLastAutoIndent({kAutoIndentRelative, 0, 0});
    append(layout, U"\u3042\x1F\u3044\u3046\u3048\u304A\u304B");
    layout.appendLogicalLine();
    append(layout, U"\u3055\u3057");
    runPasses(layout);
    const auto& second = layout.logicalLines[1]->items;
    EXPECT_EQ(layout.logicalLines[0]->items[6]->x, 20);
    EXPECT_EQ(second[0]->x, 20);
    EXPECT_EQ(second[1]->x, 40);
    EXPECT_EQ(second[0]->line, 2);
    // Absolute indent with a wrap offset: the text after the marker starts at
    // 50, wrapped lines 10 further.
    TextLayout absolute;
    absolute.fixedWidth = 100;
    absolute.setLastAutoIndent({kAutoIndentAbsolute, 50, 10});
    append(absolute, U"\u3042\x1F\u3044\u3046\u3048\u304A");
    runPasses(absolute);
    const auto& items = absolute.logicalLines.back()->items;
    EXPECT_EQ(items[2]->x, 50);
    EXPECT_EQ(items[3]->x, 80);
    EXPECT_EQ(items[4]->line, 1);
    EXPECT_EQ(items[4]->x, 60);
    EXPECT_EQ(items[5]->x, 80);
}

TEST(TextLayoutTest, NewLayoutIsOneEmptyLine) {
    TextLayout layout;
    layout.defaultLineHeight = 24;
    layout.logicalLines.back()->fallbackHeight = 18;
    runPasses(layout);
    EXPECT_EQ(layout.getPositionCount(), 1);
    // The line's fallbackHeight of 18 sets the height rather than defaultLineHeight. Position 1's
    // advance is the bottom of that one line.
    EXPECT_EQ(layout.height, 18);
    EXPECT_EQ(layout.width, 0);
    EXPECT_EQ(layout.getAdvanceAt(0), 0);
    EXPECT_EQ(layout.getAdvanceAt(1), 18);
    EXPECT_EQ(layout.getLineLeadAt(0), 0);
    EXPECT_EQ(layout.getLineTrailAt(0), 0);
    EXPECT_EQ(layout.locatePosition(0), std::make_pair(0, 0));
    EXPECT_EQ(layout.locatePosition(3), std::make_pair(1, 2));
}

TEST(TextLayoutTest, BlockPlacementAndQueries) {
    TextLayout layout;
    layout.fixedWidth = 60;
    layout.defaultLineHeight = 24;
    layout.defaultAscent = 18;
    LineMode mode;
    mode.firstIndent = 20;
    mode.indent = 10;
    mode.align = 1;
    mode.extraBefore = 2;
    mode.extraAfter = 3;
    mode.lineGap = 4;
    mode.paragraphGap = 7;
    layout.setLineMode(mode);
    layout.logicalLines.clear();
    layout.layoutedLines.clear();
    layout.appendLogicalLine();
    append(layout, U"\u3042\u3044\u3046\u3048");
    layout.appendLogicalLine();
    layout.appendLogicalLine();
    append(layout, U"\u304B");
    runPasses(layout);

    // Line extent: top = -18 - 2 (items 16 above a baseline 6 below centre
    // reach -16), bottom = 24 - 18 + 3 = 9: 29 per visual line.
    const auto& first = *layout.layoutedLines[0];
    EXPECT_EQ(first.breaks, (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(first.lineExtents, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 29}, {33, 62}}));
    const auto& items = layout.logicalLines[0]->items;
    // Centred in the 24 px line: baseline offset 16 + (24 - 36) / 2 - 10 = 0.
    EXPECT_EQ(items[0]->y, 20);
    // The first line starts at firstIndent 20, and the wrapped line at indent 10, as items[2]
    // shows.
    EXPECT_EQ(items[0]->x, 20);
    EXPECT_EQ(items[1]->x, 40);
    EXPECT_EQ(items[2]->y, 53);
    EXPECT_EQ(items[2]->x, 10);
    // The empty paragraph takes its default height; paragraph gaps between.
    EXPECT_EQ(layout.layoutedLines[1]->top, 69);
    // 62 + paragraphGap 7 = 69, plus the default height 24 = 93. The last paragraph starts at 93 +
    // 7 = 100 and adds one 29 px line, giving 129.
    EXPECT_EQ(layout.layoutedLines[1]->bottom, 93);
    EXPECT_EQ(layout.layoutedLines[2]->top, 100);
    EXPECT_EQ(layout.height, 129);
    const auto& last = layout.logicalLines[2]->items[0];
    EXPECT_EQ(last->y, 120);
    // Visual lines are counted on as they are placed; the empty paragraph has none.
    EXPECT_EQ(last->line, 2);

    EXPECT_EQ(layout.getPositionCount(), 4);
    EXPECT_EQ(layout.locatePosition(2), std::make_pair(1, 0));
    EXPECT_EQ(layout.locatePosition(3), std::make_pair(2, 0));
    EXPECT_EQ(layout.locatePosition(5), std::make_pair(3, 1));
    // Advances are the tops of the visual lines in position order. Position 4 and the one past it
    // both give the layout height of 129.
    const std::int32_t advances[] = {0, 33, 69, 100, 129, 129};
    const std::int32_t leads[] = {20, 10, 60, 20, 60, 60};
    const std::int32_t trails[] = {0, 10, 60, 20, 60, 60};
    for (std::int32_t n = 0; n < 6; ++n) {
        EXPECT_EQ(layout.getAdvanceAt(n), advances[n]) << n;
        EXPECT_EQ(layout.getLineLeadAt(n), leads[n]) << n;
        EXPECT_EQ(layout.getLineTrailAt(n), trails[n]) << n;
    }
}

TEST(TextLayoutTest, VerticalAlignment) {
    // Line metrics 30 / 24; an item 10 tall with ascent 8.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        // (verticalAlign, baseline offset)
        {0, -16}, {1, -6}, {2, 0}, {3, 4}, {7, 8}};
    for (const auto& [align, offset] : cases) {
        TextLayout layout;
        layout.fixedWidth = 100;
        layout.logicalLines.back()->lineHeight = 30;
        layout.logicalLines.back()->lineAscent = 24;
        auto item = glyph(0x3042);
        item->ascent = 8;
        item->height = 10;
        item->verticalAlign = align;
        append(layout, {item});
        runPasses(layout);
        // The line's top is the higher of the line ascent 24 and the item's top at offset - 8. Its
        // bottom is the lower of the line's descent 6 and the item's bottom at offset + 2. For
        // align 7, offset 8: top -24, y 32, height 10 + 24 = 34.
        const std::int32_t top = std::min(-24, offset - 8);
        EXPECT_EQ(layout.layoutedLines[0]->itemRaw(0).baselineOffset, offset) << align;
        EXPECT_EQ(item->y, offset - top) << align;
        EXPECT_EQ(layout.height, std::max(6, offset - 8 + 10) - top) << align;
    }
}

TEST(TextLayoutTest, HundredThousandItems) {
    TextLayout layout;
    layout.fixedWidth = 400;
    auto& items = layout.logicalLines.back()->items;
    // Codes cycle over three hiragana, each 20 wide, so 400 holds 20 per line: 5000 lines, the
    // last item at 380, and a height of 5000 * 20.
    for (int i = 0; i < 100000; ++i) items.push_back(glyph(0x3042 + 2 * (i % 3)));
    runPasses(layout);
    EXPECT_EQ(layout.getPositionCount(), 5000);
    EXPECT_EQ(items.back()->x, 380);
    EXPECT_EQ(items.back()->line, 4999);
    EXPECT_EQ(layout.height, 100000);
}

}  // namespace
}  // namespace lumo::textlayout
