/*
 * Checks that laying out text step by step matches laying it out in one go. A seed builds a Script
 * of plain recipes: items, readings over bases, paragraph breaks and settings changes. Each Script
 * can be turned into several Text instances, so the two layouts never share Inline objects. After
 * every step, one TextLayout that was kept across all steps is compared with a new one built from
 * the same prefix of steps. The compared values are positions, line breaks, extents and
 * per-position queries. A second test shows that new item advances take effect once layoutedLines
 * is cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screen/textlayout/TextLayout.h"
#include "tests/screen/textlayout/LayoutTestItems.h"

// The passes keep the visual lines and placements of unchanged input. A
// layout run after every single step must place everything exactly where a
// layout of the same text run once does.

namespace lumo::textlayout {
namespace {

using test::runPasses;

// The fields are copied onto an Inline by Text::apply. reading is an index into Script::readings,
// or -1 when the item has none.
struct ItemRecipe {
    std::int32_t code;
    std::int32_t em;
    std::int32_t advance;
    std::int32_t breakClass;
    std::int32_t verticalAlign;
    int reading;
};

// group indexes the Ruby objects that Text shares between readings, and -1 means the reading has
// no group.
struct ReadingRecipe {
    int chars;
    int group;
    std::int32_t totalAdvance;
};

// kind decides which fields apply: item for kItem, and mode, tabs and autoIndent for the other two
// kinds.
struct Step {
    enum Kind { kItem, kParagraph, kSettings } kind = kItem;
    ItemRecipe item{};
    LineMode mode{};
    std::vector<std::int32_t> tabs;
    AutoIndent autoIndent{};
};

Step itemStep(const ItemRecipe& item) {
    Step step;
    step.kind = Step::kItem;
    step.item = item;
    return step;
}

struct Script {
    std::vector<ReadingRecipe> readings;
    int groups = 0;
    std::vector<Step> steps;
    std::int32_t width = 0;
};

// The generator is seeded, so a given seed always yields the same script, and the seed named in a
// failure reproduces it.
Script makeScript(std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    Script script;
    // One script in five uses a width of -1, and the rest use a width from 20 to 299.
    script.width = pick(5) == 0 ? -1 : 20 + pick(280);
    const auto settings = [&](Step::Kind kind) {
        Step step;
        step.kind = kind;
        step.mode.firstIndent = pick(3) * 10;
        step.mode.indent = pick(3) * 7;
        step.mode.endIndent = pick(2) * 5;
        step.mode.align = pick(6);
        step.mode.extraBefore = pick(3);
        step.mode.extraAfter = pick(3);
        step.mode.lineGap = pick(4);
        step.mode.paragraphGap = pick(5);
        for (int i = pick(3); i > 0; --i) step.tabs.push_back(pick(200));
        std::sort(step.tabs.begin(), step.tabs.end());
        step.autoIndent = {pick(3), pick(60) - 10, pick(30) - 10};
        return step;
    };
    const char32_t letters[] = {0x3042, 0x3044, 0x3063, 0x4E00, 0x6F22, 0x3001, 0x3002, 0x300C, 0x300D, 0x30FB,
                                0x3000, 0x2026, 0xFF11, 0xFF05, 0xFFE5, U'a', U'b', U'1', U'.', U',', U' ',
                                U' ', U'(', U')', 9, 31};
    // The loop counts steps, and a reading pushes one to four steps at once, so a script can end
    // up to three steps longer than length.
    const int length = 20 + pick(80);
    while (static_cast<int>(script.steps.size()) < length) {
        // what runs from 0 to 39. 0 starts a paragraph, 1 changes settings, 2 to 7 add a reading,
        // 8 adds an object and 9 to 39 add a letter.
        const int what = pick(40);
        if (what == 0) {
            script.steps.push_back(settings(Step::kParagraph));
            continue;
        }
        if (what == 1) {
            script.steps.push_back(settings(Step::kSettings));
            continue;
        }
        const std::int32_t em = pick(4) == 0 ? 12 + 4 * pick(4) : 20;
        if (what < 8) {
            // A reading over a few bases, sometimes one of a group.
            const int group = pick(2) == 0 ? -1 : (pick(2) == 0 || script.groups == 0 ? script.groups++ : script.groups - 1);
            const int chars = pick(7);
            // The total advance is usually 10 per reading character (for example, 3 characters
            // give 30), and one time in eight it is a random 0 to 79 that does not match the
            // characters.
            script.readings.push_back({chars, group, pick(8) == 0 ? pick(80) : 10 * chars});
            for (int b = 1 + pick(4); b > 0; --b)
                script.steps.push_back(itemStep({0x6F22, em, em, 0, 1, static_cast<int>(script.readings.size()) - 1}));
            continue;
        }
        if (what == 8) {
            script.steps.push_back(itemStep({kCodeObject, em, 5 + pick(40), pick(64), pick(5), -1}));
            continue;
        }
        const char32_t c = letters[pick(static_cast<int>(std::size(letters)))];
        // Code points below 0x100 advance half an em: at em 20, 'a' advances 10 and a kana 20.
        script.steps.push_back(itemStep({static_cast<std::int32_t>(c), em, c < 0x100 ? em / 2 : em, 0, 1, -1}));
    }
    return script;
}

// One instance of a script's items.
struct Text {
    // Each Text makes its own Ruby groups and RubyText objects. The reading characters advance 8,
    // 9 and 10 in turn, and rubyChars collects them in creation order, so two instances can be
    // compared one by one.
    explicit Text(const Script& script) {
        std::vector<std::shared_ptr<Ruby>> groups;
        for (int g = 0; g < script.groups; ++g) groups.push_back(std::make_shared<Ruby>());
        for (const ReadingRecipe& recipe : script.readings) {
            auto reading = std::make_shared<RubyText>();
            for (int c = 0; c < recipe.chars; ++c) {
                auto ch = test::glyph(0x304B, 10);
                ch->advance = 8 + c % 3;
                reading->chars.push_back(ch);
                rubyChars.push_back(ch);
            }
            reading->totalAdvance = recipe.totalAdvance;
            if (recipe.group >= 0) reading->group = groups[recipe.group];
            readings.push_back(reading);
        }
    }

    // Applies step i; true when it added an item.
    bool apply(TextLayout& layout, const Step& step) {
        // kParagraph sets the mode, tabs and auto indent before appendLogicalLine, while kSettings
        // uses the setLast variants without adding a line.
        switch (step.kind) {
        case Step::kParagraph:
            layout.setLineMode(step.mode);
            layout.setTabSet(step.tabs);
            layout.setAutoIndent(step.autoIndent);
            layout.appendLogicalLine();
            return false;
        case Step::kSettings:
            layout.setLastLineMode(step.mode);
            layout.setLastTabSet(step.tabs);
            layout.setLastAutoIndent(step.autoIndent);
            return false;
        case Step::kItem:
            break;
        }
        // The item goes straight into the last logical line's items, so the layout sees it only on
        // the next runPasses. It is also kept in items for the comparison.
        auto item = test::glyph(0);
        item->code = step.item.code;
        item->em = step.item.em;
        item->advance = step.item.advance;
        item->breakClass = step.item.breakClass;
        item->verticalAlign = step.item.verticalAlign;
        if (step.item.reading >= 0) item->ruby = readings[step.item.reading];
        items.push_back(item);
        layout.logicalLines.back()->items.push_back(item);
        return true;
    }

    std::vector<std::shared_ptr<RubyText>> readings;
    std::vector<std::shared_ptr<Inline>> items;
    std::vector<std::shared_ptr<Inline>> rubyChars;
};

void expectSamePlaces(const std::vector<std::shared_ptr<Inline>>& a, const std::vector<std::shared_ptr<Inline>>& b,
                      const std::string& context, const char* what) {
    // A size mismatch ends only this helper, and the caller goes on.
    ASSERT_EQ(a.size(), b.size()) << context;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->x, b[i]->x) << context << ", " << what << " " << i;
        EXPECT_EQ(a[i]->y, b[i]->y) << context << ", " << what << " " << i;
        EXPECT_EQ(a[i]->line, b[i]->line) << context << ", " << what << " " << i;
    }
}

void expectSameLayout(TextLayout& a, const Text& aText, TextLayout& b, const Text& bText, const std::string& context) {
    expectSamePlaces(aText.items, bText.items, context, "item");
    expectSamePlaces(aText.rubyChars, bText.rubyChars, context, "ruby character");
    EXPECT_EQ(a.width, b.width) << context;
    EXPECT_EQ(a.height, b.height) << context;
    ASSERT_EQ(a.getPositionCount(), b.getPositionCount()) << context;
    for (std::size_t i = 0; i < a.layoutedLines.size(); ++i) {
        EXPECT_EQ(a.layoutedLines[i]->breaks, b.layoutedLines[i]->breaks) << context;
        EXPECT_EQ(a.layoutedLines[i]->lineExtents, b.layoutedLines[i]->lineExtents) << context;
    }
    // n runs up to and including the position count, so the query past the last position is
    // compared too.
    for (std::int32_t n = 0; n <= a.getPositionCount(); ++n) {
        EXPECT_EQ(a.getAdvanceAt(n), b.getAdvanceAt(n)) << context;
        EXPECT_EQ(a.getLineLeadAt(n), b.getLineLeadAt(n)) << context;
        EXPECT_EQ(a.getLineTrailAt(n), b.getLineTrailAt(n)) << context;
    }
}

// Layout a is kept across all steps and receives one step per pass, while b is rebuilt from
// scratch at every step. The work therefore grows with the square of the script length.
TEST(IncrementalLayoutTest, AppendingItemByItemLaysOutLikeOneLayout) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Script script = makeScript(seed);
        Text stepwise(script);
        TextLayout a;
        a.fixedWidth = script.width;
        for (std::size_t done = 0; done < script.steps.size(); ++done) {
            stepwise.apply(a, script.steps[done]);
            runPasses(a);
            // The same text laid out in one go.
            Text whole(script);
            TextLayout b;
            b.fixedWidth = script.width;
            for (std::size_t i = 0; i <= done; ++i) whole.apply(b, script.steps[i]);
            runPasses(b);
            expectSameLayout(a, stepwise, b, whole, "seed " + std::to_string(seed) + " step " + std::to_string(done));
            // The test stops at the first failing step of any seed, so the report names one step
            // rather than every later one.
            if (HasFailure()) return;
        }
    }
}

TEST(IncrementalLayoutTest, ChangedItemsAreLaidOutAgainOnceTheLinesAreDropped) {
    TextLayout layout;
    layout.fixedWidth = 100;
    test::append(layout, U"\u3042\u3044\u3046\u3048\u304A\u304B");
    runPasses(layout);
    const auto& items = layout.logicalLines.back()->items;
    EXPECT_EQ(items[5]->line, 1);
    for (const auto& item : items) item->advance = 10;
    layout.layoutedLines.clear();
    runPasses(layout);
    EXPECT_EQ(items[5]->line, 0);
    EXPECT_EQ(items[5]->x, 50);
}

}  // namespace
}  // namespace lumo::textlayout
