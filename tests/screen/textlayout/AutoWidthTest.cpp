#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/textlayout/TextLayout.h"
#include "tests/screen/textlayout/LayoutTestItems.h"

namespace lumo::textlayout {
namespace {

using test::append;
using test::runPasses;

// Paragraphs of n hiragana, 20 px each: 20 to a line at 400, 17 at 350 and
// 22 at 450; a last line under 120 px (five characters) is penalised.
TextLayout paragraphs(const std::vector<int>& lengths) {
    TextLayout layout;
    for (std::size_t p = 0; p < lengths.size(); ++p) {
        if (p > 0) layout.appendLogicalLine();
        append(layout, std::u32string(lengths[p], U'\u3042'));
    }
    return layout;
}

TEST(AutoWidthTest, ChoosesAmongTheCandidates) {
    struct Case {
        std::vector<int> lengths;
        std::int32_t chosen;
        std::int32_t shrunk;
    };
    const Case cases[] = {
        // Last lines of 10 characters at 400: no penalty, taken at once.
        {{30}, 400, 400},
        // One short line: the same penalty everywhere, so 450, then shrunk to the text.
        {{3}, 450, 60},
        // Penalties 6.6, 59 and 59: 400 is the least.
        {{18, 23}, 400, 400},
        // 61.4, 59.0 and 65.6: 350.
        {{1, 25}, 350, 340},
    };
    for (const Case& c : cases) {
        TextLayout layout = paragraphs(c.lengths);
        layout.buildLayoutedLines();
        layout.computeAutoWidth();
        EXPECT_EQ(layout.width, c.chosen) << c.lengths.size() << " " << c.lengths[0];
        layout.arrangeLines(layout.width);
        layout.computeAutoHeight();
        EXPECT_EQ(layout.width, c.shrunk);
        for (const auto& line : layout.layoutedLines) EXPECT_EQ(line->width, c.shrunk);
        layout.placeLines();
        EXPECT_EQ(layout.getLineTrailAt(0), c.shrunk - 20 * std::min(c.lengths[0], c.chosen / 20));
    }
}

TEST(AutoWidthTest, FixedWidthIsNotShrunk) {
    TextLayout layout = paragraphs({3});
    layout.fixedWidth = 200;
    runPasses(layout);
    EXPECT_EQ(layout.width, 100);
    EXPECT_EQ(layout.layoutedLines[0]->width, 200);
    EXPECT_EQ(layout.getLineTrailAt(0), 140);
    EXPECT_EQ(layout.getLineLeadAt(5), 200);
}

TEST(AutoWidthTest, IndentsCountInTheLineWidth) {
    TextLayout layout;
    LineMode mode;
    mode.firstIndent = 30;
    mode.endIndent = 10;
    layout.setLastLineMode(mode);
    append(layout, U"\u3042\u3044");
    runPasses(layout);
    EXPECT_EQ(layout.width, 80);
    EXPECT_EQ(layout.logicalLines[0]->items[0]->x, 30);
}

}  // namespace
}  // namespace lumo::textlayout
