#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "screen/textlayout/TextLayout.h"
#include "tests/screen/textlayout/LayoutTestItems.h"
#include "tests/support/AllocationCounter.h"

// Long pages shown one after the other in one text area, which clears its
// layout for every page: a page's layout takes the arrays of the page before
// instead of fresh memory (cleared by the system) for a record per character,
// and lays the page out as fresh arrays would.

namespace lumo::textlayout {
namespace {

using test::append;
using test::glyphs;
using test::runPasses;

std::u32string page(std::u32string_view pattern, std::size_t characters) {
    std::u32string text;
    while (text.size() < characters) text += pattern[text.size() % pattern.size()];
    return text;
}

using Positions = std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;

Positions positions(const std::vector<std::shared_ptr<Inline>>& items) {
    Positions result;
    for (const auto& item : items) result.emplace_back(item->x, item->y, item->line);
    return result;
}

// A new page the way the text area starts one, its characters appended.
void startPage(TextLayout& layout, const std::vector<std::shared_ptr<Inline>>& items) {
    layout.logicalLines.clear();
    layout.layoutedLines.clear();
    layout.appendLogicalLine();
    append(layout, items);
}

TEST(PageAfterPageTest, ALongPageTakesTheArraysOfThePageBefore) {
    const auto first = glyphs(page(U"\u3042\u3044\u3046\u3001\u300c\u304b\u304d\u300d\u3002", 4000));
    const auto second = glyphs(page(U"\u6f22\u5b57 Latin words, \u300c\u3048\u3048\u300d\u2026\u2026\u3002", 3000));
    TextLayout layout;
    layout.fixedWidth = 640;
    startPage(layout, first);
    runPasses(layout);

    startPage(layout, second);
    {
        velmarin::test::AllocationCounter counter;
        runPasses(layout);
        // The item and junction records are over fifty bytes a character;
        // what the passes may still allocate (the break classes) four.
        EXPECT_LT(counter.largest(), second.size() * 8);
    }
    const Positions shown = positions(second);

    // The same page laid out on a thread of its own, which has no arrays to take.
    TextLayout fresh;
    std::thread([&] {
        fresh.fixedWidth = 640;
        startPage(fresh, second);
        runPasses(fresh);
        fresh.logicalLines.clear();
        fresh.layoutedLines.clear();
    }).join();
    EXPECT_EQ(positions(second), shown);
    EXPECT_GT(std::get<2>(shown.back()), 10);
}

}  // namespace
}  // namespace lumo::textlayout
