// Appending text, line breaks, tabs and ruby to a text area, and what that
// writes into the message history.

#include <string>
#include <vector>

#include "tests/textpres/HistoryWalk.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using tov::MessageHistoryBuffer;
using tov::textarealayer::Character;

// Collects each item's `code`, in item order. Images show as -1, tab as 9 and line feed as 10.
std::vector<std::int32_t> codes(const tov::textarealayer::TextAreaLayer& layer) {
    std::vector<std::int32_t> out;
    for (const auto& item : layer.items()) out.push_back(item->code);
    return out;
}

TEST_F(TextAreaTest, TextIsWalkedByCodePoint) {
    struct Case {
        std::u16string text;
        std::vector<std::int32_t> codes;
        std::u16string readBack;
    };
    // An unpaired high surrogate ends the walk, together with everything after it. A valid pair
    // becomes one code point. A lone low surrogate is kept as its own code. An embedded NUL ends
    // the text. `getText` reads back only the items kept.
    const Case cases[] = {
        {u"A\xD800" u"B", {'A'}, u"A"},
        {u"A\xD83D\xDE00" u"B", {'A', 0x1F600, 'B'}, u"A\xD83D\xDE00" u"B"},
        {u"\xDC00" u"C", {0xDC00, 'C'}, u"\xDC00" u"C"},
        {std::u16string(u"ab\0cd", 5), {'a', 'b'}, u"ab"},
        {u"x\xDBFF", {'x'}, u"x"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty area, so the codes compared are only that case's.
        layer_->clearText();
        layer_->appendText(c.text);
        EXPECT_EQ(codes(*layer_), c.codes);
        EXPECT_EQ(layer_->getText(), c.readBack);
    }
}

TEST_F(TextAreaTest, ControlsAndImagesAddNothingToTheText) {
    layer_->appendText(u"a");
    layer_->appendTab();
    layer_->appendLineBreak();
    layer_->appendItem(layer_->makeInlineImage(kIcon, 0));
    layer_->appendText(u"b");
    // Tab, line break and image add items with codes 9, 10 and -1, but `getText` returns only the
    // characters.
    EXPECT_EQ(codes(*layer_), (std::vector<std::int32_t>{'a', 9, 10, -1, 'b'}));
    EXPECT_EQ(layer_->getText(), u"ab");
}

TEST_F(TextAreaTest, CharModeKeepsOneToThreeAndMakesAnythingElseZero) {
    // Modes 1–3 are kept, and every other value, negative or above 3, becomes 0. `makeCharacter`
    // then uses the stored mode as its vertical align.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{7, 0}, {2, 2}, {1, 1}, {3, 3}, {0, 0}, {-1, 0}, {4, 0}};
    for (const auto& [given, mode] : cases) {
        layer_->setCharMode(given);
        EXPECT_EQ(layer_->charMode(), mode) << given;
        EXPECT_EQ(layer_->makeCharacter('a')->verticalAlign, mode) << given;
    }
    // Ruby characters use align 3 whatever the area's mode; here it is 0, left by the last case.
    EXPECT_EQ(layer_->makeRubyCharacter('a')->verticalAlign, 3);
}

TEST_F(TextAreaTest, LineFeedBeginsALogicalLineWithTheFontsMetrics) {
    tov::textarealayer::CharAtr big = tov::textarealayer::CharAtr::textDefault();
    big.size = 40;
    layer_->appendText(u"a");
    layer_->setCharAtr(big);
    layer_->appendText(u"b");
    // Before any line break, both items are in the one logical line.
    ASSERT_EQ(layer_->layout().logicalLines.size(), 1u);
    const auto& first = *layer_->layout().logicalLines[0];
    EXPECT_EQ(first.items.size(), 2u);
    // The tallest item so far and its ascent (fake font: ascent s - s/4, height s).
    EXPECT_EQ(first.fallbackHeight, 40);
    // The line keeps its tallest item: 40 high with ascent 40 - 40 / 4 = 30.
    EXPECT_EQ(first.fallbackAscent, 30);
    layer_->appendLineBreak();
    ASSERT_EQ(layer_->layout().logicalLines.size(), 2u);
    const auto& second = *layer_->layout().logicalLines[1];
    EXPECT_TRUE(second.items.empty());
    // A line break opens an empty second line. Its height and ascent come from the current
    // attributes (size 40), not from an item.
    EXPECT_EQ(second.lineHeight, 40);
    EXPECT_EQ(second.lineAscent, 30);
    EXPECT_TRUE(layer_->isLayoutDirty());
}

TEST_F(TextAreaTest, HistoryGetsTextLineBreaksAndNothingForTabs) {
    // A new layer writes nothing.
    EXPECT_TRUE(history_->isEmpty());
    layer_->appendText(u"ab\xD83D\xDE00");
    layer_->appendTab();
    layer_->appendLineBreak();
    layer_->appendText(u"c");
    layer_->appendItem(layer_->makeInlineImage(kIcon, 0));
    // Tab and image write no records. The emoji stays inside the same text record as "ab".
    EXPECT_EQ(historytest::kinds(*history_),
              (std::vector<std::uint16_t>{MessageHistoryBuffer::kText, MessageHistoryBuffer::kLineBreak,
                                          MessageHistoryBuffer::kText}));
    // `walkForward` returns an optional list of records with offsets. Index 1 is the line break,
    // so the two texts are at 0 and 2.
    const auto records = historytest::walkForward(*history_);
    ASSERT_TRUE(records);
    EXPECT_EQ(history_->recordAt((*records)[0].offset).readText(), u"ab\xD83D\xDE00");
    EXPECT_EQ(history_->recordAt((*records)[2].offset).readText(), u"c");
}

TEST_F(TextAreaTest, NothingIsRecordedWhileRecordingIsOffOrLoading) {
    layer_->setRecordHistory(false);
    layer_->appendText(u"a");
    layer_->appendLineBreak();
    layer_->setRecordHistory(true);
    layer_->setLoading(true);
    layer_->appendText(u"b");
    const std::u16string bases[] = {u"x"}, rubies[] = {u"y"};
    layer_->appendRubyText(bases, rubies);
    // Clearing writes a page record elsewhere, but while loading it writes nothing. The same holds
    // for text, line breaks and ruby.
    layer_->clearCharacters();
    layer_->setLoading(false);
    EXPECT_TRUE(history_->isEmpty());
}

TEST_F(TextAreaTest, AppendedCountLeavesOutLineFeedsAndLoading) {
    layer_->appendText(u"ab");
    layer_->appendLineBreak();
    layer_->appendTab();
    layer_->appendItem(layer_->makeInlineImage(kIcon, 0));
    layer_->setLoading(true);
    layer_->appendText(u"cd");
    layer_->setLoading(false);
    layer_->clearText();
    layer_->appendText(u"e");
    // 2 ("ab") + 1 (tab) + 1 (image) + 1 ("e") = 5. The line break and "cd", appended while
    // loading, do not count, and `clearText` does not reset the count.
    EXPECT_EQ(layer_->appendedCount(), 5);
}

TEST_F(TextAreaTest, OneRubyPairRecordsItsGroupAndNoText) {
    const std::u16string bases[] = {u"\x6F22\x5B57"}, rubies[] = {u"\x304B\x3093\x3058"};
    layer_->appendRubyText(bases, rubies);
    // Even one pair gets group open and close records around its reading and base. No plain text
    // record is written.
    EXPECT_EQ(historytest::kinds(*history_),
              (std::vector<std::uint16_t>{MessageHistoryBuffer::kRubyGroupOpen, MessageHistoryBuffer::kRubyText,
                                          MessageHistoryBuffer::kRubyBase, MessageHistoryBuffer::kRubyGroupClose}));
    const auto records = historytest::walkForward(*history_);
    ASSERT_TRUE(records);
    EXPECT_EQ(history_->recordAt((*records)[1].offset).readText(), rubies[0]);
    EXPECT_EQ(history_->recordAt((*records)[2].offset).readText(), bases[0]);

    // Both base characters carry one reading without a group; the reading's
    // characters are ruby characters (mode 3, ruby size) whose advances add up.
    ASSERT_EQ(layer_->items().size(), 2u);
    const auto ruby = layer_->items()[0]->ruby;
    ASSERT_TRUE(ruby);
    EXPECT_EQ(layer_->items()[1]->ruby, ruby);
    // With only one pair, the shared ruby has no group object, even though the history still
    // brackets it as a group.
    EXPECT_EQ(ruby->group, nullptr);
    ASSERT_EQ(ruby->chars.size(), 3u);
    std::int32_t total = 0;
    for (const auto& c : ruby->chars) {
        EXPECT_EQ(c->verticalAlign, 3);
        EXPECT_EQ(c->height, 8);
        total += c->advance;
    }
    // The ruby's total advance is the sum of its characters' advances: 24 here.
    EXPECT_EQ(ruby->totalAdvance, total);
    EXPECT_EQ(total, 24);
    // `getText` returns the base only; the reading is left out.
    EXPECT_EQ(layer_->getText(), bases[0]);
}

TEST_F(TextAreaTest, SeveralRubyPairsShareOneGroup) {
    const std::u16string bases[] = {u"a", u"bc"}, rubies[] = {u"x", u"y"};
    layer_->appendRubyText(bases, rubies);
    ASSERT_EQ(layer_->items().size(), 3u);
    const auto& items = layer_->items();
    // "a" gets a ruby of its own, and the two items of "bc" share one. Both rubies point to the
    // same group because there are several pairs.
    EXPECT_NE(items[0]->ruby, items[1]->ruby);
    EXPECT_EQ(items[1]->ruby, items[2]->ruby);
    ASSERT_TRUE(items[0]->ruby->group);
    EXPECT_EQ(items[0]->ruby->group, items[1]->ruby->group);
    EXPECT_EQ(historytest::kinds(*history_),
              (std::vector<std::uint16_t>{MessageHistoryBuffer::kRubyGroupOpen, MessageHistoryBuffer::kRubyText,
                                          MessageHistoryBuffer::kRubyBase, MessageHistoryBuffer::kRubyText,
                                          MessageHistoryBuffer::kRubyBase, MessageHistoryBuffer::kRubyGroupClose}));
    // No pairs, no records.
    layer_->appendRubyText({}, {});
    // Empty base and reading lists add no records: still 6.
    EXPECT_EQ(historytest::kinds(*history_).size(), 6u);
}

TEST_F(TextAreaTest, ClearingStartsAPageAndOneEmptyLine) {
    layer_->appendText(u"ab");
    layer_->appendLineBreak();
    const auto range = layer_->addInlineRange(0, 1);
    layer_->clearText();
    EXPECT_TRUE(layer_->items().empty());
    // `clearText` leaves a single empty logical line whose height, 16, comes from the default text
    // size.
    EXPECT_EQ(layer_->layout().logicalLines.size(), 1u);
    EXPECT_EQ(layer_->layout().logicalLines[0]->lineHeight, 16);
    // Clearing detaches existing inline ranges: their layer becomes null and the area's list is
    // emptied.
    EXPECT_EQ(range->layer, nullptr);
    EXPECT_TRUE(layer_->inlineRanges().empty());
    EXPECT_EQ(historytest::kinds(*history_).back(), MessageHistoryBuffer::kPage);
}

TEST_F(TextAreaTest, InlineRangesAreClampedAndOrdered) {
    layer_->appendText(u"abcde");
    const std::pair<std::uint32_t, std::uint32_t> cases[][2] = {
        {{1, 3}, {1, 3}}, {{4, 2}, {2, 4}}, {{2, 99}, {2, 5}}, {{99, 98}, {5, 5}}};
    for (const auto& c : cases) {
        const auto range = layer_->addInlineRange(c[0].first, c[0].second);
        EXPECT_EQ(range->from, c[1].first);
        EXPECT_EQ(range->to, c[1].second);
        EXPECT_EQ(range->layer, layer_.get());
    }
    // Every range is kept, the empty {5,5} one included.
    EXPECT_EQ(layer_->inlineRanges().size(), 4u);
}

TEST_F(TextAreaTest, LineModesTabsAndAlignmentCodes) {
    // Scenario align on the left, layout align on the right: -1→0, 0→1, 1→3, 2→2, 3→4. Any other
    // value, such as 9, maps to 0 and reads back as -1.
    const std::pair<std::int32_t, std::int32_t> aligns[] = {{-1, 0}, {0, 1}, {1, 3}, {2, 2}, {3, 4}, {9, 0}};
    for (const auto& [scenario, layout] : aligns) {
        // Only the last logical line's mode is replaced, with the fourth argument translated as
        // above.
        layer_->setCurrentLineMode(1, 2, 3, scenario, 4, 5, 6, 7);
        const auto& mode = *layer_->layout().logicalLines.back()->lineMode;
        EXPECT_EQ(mode, (lumo::textlayout::LineMode{1, 2, 3, layout, 4, 5, 6, 7}));
        EXPECT_EQ(layer_->getLineAlign(), scenario == 9 ? -1 : scenario);
    }
    // `setLineMode` sets the default for later lines; it does not change the current one.
    layer_->setLineMode(0, 0, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(layer_->getLineAlign(), -1);  // the current line keeps its own
    layer_->appendLineBreak();
    // The line opened by the break takes the default align, 1.
    EXPECT_EQ(layer_->getLineAlign(), 1);

    const std::int32_t stops[] = {32, 64};
    // Tab stops go to both the default set and the current line's set.
    layer_->setTabStops(stops);
    EXPECT_EQ(layer_->layout().defaultTabSet->stops, (std::vector<std::int32_t>{32, 64}));
    EXPECT_EQ(layer_->layout().logicalLines.back()->tabSet->stops, (std::vector<std::int32_t>{32, 64}));
    // Clearing empties only the default set; the current line keeps its own copy of 32 and 64.
    layer_->clearTabStops();
    EXPECT_TRUE(layer_->layout().defaultTabSet->stops.empty());
    EXPECT_EQ(layer_->layout().logicalLines.back()->tabSet->stops, (std::vector<std::int32_t>{32, 64}));
}

TEST_F(TextAreaTest, InlineImageTakesItsExtentFromTheImageRectangle) {
    // "icon": 20 x 24 with its rectangle at (-2, -4).
    const auto image = layer_->makeInlineImage(kIcon, 5);
    EXPECT_EQ(image->code, -1);
    // Advance is the rectangle's x plus width: -2 + 20 = 18.
    EXPECT_EQ(image->advance, 18);
    EXPECT_EQ(image->height, 24);
    // Ascent is height minus the second argument: 24 - 5 = 19. The same rule gives 16 - 4 = 12 for
    // the white image and 0 - 3 = -3 for no image.
    EXPECT_EQ(image->ascent, 19);
    EXPECT_EQ(image->em, 16);
    // "single": rectangle (10, 20, 64, 32): the height counts the part past the origin.
    const auto single = layer_->makeInlineImage(kSingle, 0);
    // 10 + 64 = 74 across, and 20 + 32 = 52 down, since that exceeds the height of 32.
    EXPECT_EQ(single->advance, 74);
    EXPECT_EQ(single->height, 52);
    // No image: no extent, nothing drawn.
    const auto none = layer_->makeInlineImage(500, 3);
    EXPECT_EQ(none->image(), nullptr);
    EXPECT_EQ(none->advance, 0);
    EXPECT_EQ(none->height, 0);
    EXPECT_EQ(none->ascent, -3);
    auto canvas = canvas32(40, 40);
    const auto before = pixelsOf(*canvas);
    // A missing image draws nothing, even in pass 2.
    none->draw(*canvas, 10, 30, 2);
    EXPECT_EQ(pixelsOf(*canvas), before);
}

TEST_F(TextAreaTest, InlineImageDrawsOnlyInTheLastPassAboveTheBaseline) {
    const auto image = layer_->makeInlineImage(kWhite, 4);  // 16 x 16, ascent 12
    auto canvas = canvas32(40, 40);
    const auto before = pixelsOf(*canvas);
    // Passes 0 and 1 leave the canvas untouched; only pass 2 draws the image.
    image->draw(*canvas, 10, 30, 0);
    image->draw(*canvas, 10, 30, 1);
    EXPECT_EQ(pixelsOf(*canvas), before);
    image->draw(*canvas, 10, 30, 2);
    const auto after = pixelsOf(*canvas);
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 40; ++x) {
            // The image spans x 10–25, and y from baseline 30 minus ascent 12 = 18, down to 33.
            const bool inside = x >= 10 && x < 26 && y >= 18 && y < 34;
            EXPECT_EQ(after[y * 40 + x], inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    image->setPosition(10, 30, 0);
    // Bounds place the top at y minus ascent: 30 - 12 = 18.
    EXPECT_EQ(image->getBounds(), (lumo::Rect{10, 18, 16, 16}));
}

TEST_F(TextAreaTest, AShownItemThatMovesMarksBothPlacesDirty) {
    layer_->appendText(u"ab");
    auto& a = *layer_->items()[0];
    a.setPosition(0, 12, 0);
    // Moving an item that is not shown adds no dirty area.
    EXPECT_TRUE(layer_->pendingDirty().isEmpty());  // not shown yet
    a.setShown(true);
    const lumo::Rect before = a.getBounds();
    a.setPosition(40, 12, 1);
    lumo::Rect expected;
    // Once shown, a move dirties the union of the old and new bounds.
    lumo::uniteRects(expected, before, a.getBounds());
    EXPECT_EQ(layer_->pendingDirty(), expected);
    // The third argument of `setPosition` becomes the item's line.
    EXPECT_EQ(a.line, 1);
}

}  // namespace
}  // namespace velmarin::test
