/*
 * Checks how HistoryLayouter turns a MessageHistoryBuffer into a HistoryBook of stacked pages. The
 * fixture writes records through small builders, then build() lays them out with a 20-pixel text
 * font and a 10-pixel ruby font over a fake font backend, a 200-pixel line and fixed paddings. The
 * tests read back page counts, page and glyph positions, glyph codes by kind, voices, points and
 * group numbers. LayouterCharacter metrics and HistoryBook::findVisiblePages are also checked, the
 * latter against a plain linear scan over random books.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/text/GlyphCache.h"
#include "tests/support/FakeFontBackend.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"
#include "textpres/history/layout/HistoryLayouter.h"
#include "toolkit/text/TextRenderer.h"

namespace {

using tov::MessageHistoryBuffer;
using tov::msghist::layout::BookPaddings;
using tov::msghist::layout::HistoryBook;
using tov::msghist::layout::HistoryLayouter;
using tov::msghist::layout::LayouterCharacter;
using tov::msghist::layout::PageGlyph;
using K = MessageHistoryBuffer::Kind;

// Each page's content width equals this line width.
constexpr std::int32_t kLineWidth = 200;

// Public: the case table's steps call the builders.
class HistoryLayouterTest : public testing::Test {
public:
    HistoryLayouterTest() {
        // Nine distinct values, so each expected sum shows which paddings enter it. For example,
        // the empty book's width is 2 + 200 + 6 + 3 + 7 = 218 and its height 5 + 11 = 16.
        paddings_ = BookPaddings{3, 5, 7, 11, 13, 2, 4, 6, 8};
    }
    // Each renderer gets its own fake backend but shares cache_.
    std::shared_ptr<lumo::zaf::TextRenderer> font(std::int32_t size) {
        lumo::zaf::TextRenderer::Settings s;
        s.face = u"Fake";
        s.height = size;
        return std::make_shared<lumo::zaf::TextRenderer>(s, std::make_unique<lumo::image::test::FakeFontBackend>(),
                                                         cache_);
    }
    void text(std::u16string_view t) {
        history_.beginRecord(K::kText);
        // appendData counts bytes, so the UTF-16 length is doubled; "ab" appends 4 bytes.
        history_.appendData(t.data(), static_cast<std::uint32_t>(t.size() * 2));
    }
    // Same as text() but with a chosen record kind, used for ruby bases and readings.
    void textOf(std::uint16_t kind, std::u16string_view t) {
        history_.beginRecord(kind);
        history_.appendData(t.data(), static_cast<std::uint32_t>(t.size() * 2));
    }
    void point(std::uint32_t p) {
        history_.beginRecord(K::kHistoryPoint);
        history_.appendUInt32(p);
    }
    // A fresh layouter is made each time, so the same history can be built more than once.
    std::unique_ptr<HistoryBook> build() {
        HistoryLayouter layouter(text_.get(), ruby_.get(), kLineWidth, 4, paddings_);
        layouter.build(history_);
        return layouter.takeBook();
    }
    // Code points of one glyph kind, in glyph order, so text and ruby can be compared separately.
    static std::u32string codes(const tov::msghist::layout::HistoryPage& page, std::int32_t kind) {
        std::u32string out;
        for (const PageGlyph& g : page.glyphs)
            if (g.kind == kind) out.push_back(g.code);
        return out;
    }

    // cache_ is declared first so it is constructed before text_ and ruby_, whose initializers
    // call font() and pass it in. Moving it below them would hand the renderers an unconstructed
    // cache.
    lumo::image::GlyphCache cache_;
    std::shared_ptr<lumo::zaf::TextRenderer> text_ = font(20);
    std::shared_ptr<lumo::zaf::TextRenderer> ruby_ = font(10);
    BookPaddings paddings_;
    MessageHistoryBuffer history_;
};

TEST_F(HistoryLayouterTest, AnEmptyHistoryIsAnEmptyBookOfOnePageWidth) {
    const auto book = build();
    EXPECT_EQ(book->pageCount(), 0u);
    EXPECT_EQ(book->width(), 2 + kLineWidth + 6 + 3 + 7);
    EXPECT_EQ(book->height(), 5 + 11);
    // A page break alone adds nothing.
    history_.beginRecord(K::kPage);
    history_.beginRecord(K::kGroup5Close);
    EXPECT_EQ(build()->pageCount(), 0u);
}

TEST_F(HistoryLayouterTest, PagesStackDownTheBookSpacedApart) {
    text(u"ab");
    history_.beginRecord(K::kPage);
    text(u"c");
    const auto book = build();
    ASSERT_EQ(book->pageCount(), 2u);
    const auto& first = book->page(0);
    const auto& second = book->page(1);
    EXPECT_EQ(codes(first, PageGlyph::kText), U"ab");
    EXPECT_EQ(codes(second, PageGlyph::kText), U"c");
    EXPECT_EQ(first.x, 3);
    EXPECT_EQ(first.y, 5);
    EXPECT_EQ(first.contentWidth, kLineWidth);
    EXPECT_GT(first.contentHeight, 0);
    // Between pages the layout adds 4 + 8 + 13. If the first page's content were 30 high, the
    // second would start at 5 + 30 + 25 = 60.
    EXPECT_EQ(second.y, first.y + first.contentHeight + 4 + 8 + 13);
    // Below the last page come 4 + 8 and then 11, in place of the 13 used between pages.
    EXPECT_EQ(book->height(), second.y + second.contentHeight + 4 + 8 + 11);
    // Half-width letters of the 20-pixel font advance 10 from the content origin.
    EXPECT_EQ(first.glyphs[0].x, 0);
    EXPECT_EQ(first.glyphs[1].x, 10);
    EXPECT_EQ(first.glyphs[0].y, 0);
}

TEST_F(HistoryLayouterTest, VoicesPointsAndGroupsGoToTheirPage) {
    struct Case {
        const char* name;
        std::function<void(HistoryLayouterTest&)> records;
        std::size_t pages;
        std::function<void(const HistoryBook&)> check;
    };
    // Each case rebuilds the history from scratch with its records, then checks the page count and
    // the pages.
    const std::vector<Case> cases = {
        {"a voice then a page",
         [](HistoryLayouterTest& t) {
             tov::addVoiceRecord(t.history_, 7, 0xFFFFFFFFu);
             t.history_.beginRecord(K::kPage);
         },
         1,
         [](const HistoryBook& b) {
             ASSERT_EQ(b.page(0).voices.size(), 1u);
             EXPECT_EQ(b.page(0).voices[0].resource, 7u);
             EXPECT_EQ(b.page(0).voices[0].audioClass, 0xFFFFFFFFu);
             EXPECT_TRUE(b.page(0).glyphs.empty());
         }},
        {"two points",
         [](HistoryLayouterTest& t) {
             t.text(u"x");
             t.point(4);
             t.point(9);
         },
         1, [](const HistoryBook& b) { EXPECT_EQ(b.page(0).point, 9u); }},
        {"message groups",
         [](HistoryLayouterTest& t) {
             t.history_.beginRecord(K::kMessageGroupOpen);
             t.text(u"one");
             t.history_.beginRecord(K::kPage);
             t.text(u"two");
             t.history_.beginRecord(K::kPage);
             t.history_.beginRecord(K::kMessageGroupClose);
             t.history_.beginRecord(K::kMessageGroupOpen);
             t.history_.beginRecord(K::kMessageGroupClose);
             tov::addVoiceRecord(t.history_, 1, 0);
             t.history_.beginRecord(K::kPage);
             t.history_.beginRecord(K::kMessageGroupOpen);
             t.text(u"three");
         },
         4,
         [](const HistoryBook& b) {
             EXPECT_EQ(b.page(0).group, 1);
             EXPECT_EQ(b.page(1).group, 1);
             EXPECT_EQ(b.page(2).group, -1);
             EXPECT_EQ(b.page(3).group, 3);
         }},
        {"two bases and one reading",
         [](HistoryLayouterTest& t) {
             t.history_.beginRecord(K::kRubyGroupOpen);
             t.textOf(K::kRubyBase, u"\u6F22");
             t.textOf(K::kRubyBase, u"\u5B57");
             t.textOf(K::kRubyText, u"\u304B\u3093");
             t.history_.beginRecord(K::kRubyGroupClose);
         },
         0, [](const HistoryBook&) {}},
        {"a new ruby group drops what is pending",
         [](HistoryLayouterTest& t) {
             t.history_.beginRecord(K::kRubyGroupOpen);
             t.textOf(K::kRubyBase, u"\u6F22");
             t.history_.beginRecord(K::kRubyGroupOpen);
             t.textOf(K::kRubyBase, u"\u5B57");
             t.textOf(K::kRubyText, u"\u3058");
             t.history_.beginRecord(K::kRubyGroupClose);
         },
         1,
         [](const HistoryBook& b) {
             // Opening a second group drops the first group's pending base, so only the second
             // base and its reading reach the page.
             EXPECT_EQ(codes(b.page(0), PageGlyph::kText), U"\u5B57");
             EXPECT_EQ(codes(b.page(0), PageGlyph::kRuby), U"\u3058");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared across cases, so the history is emptied first.
        history_.clear();
        c.records(*this);
        const auto book = build();
        ASSERT_EQ(book->pageCount(), c.pages);
        c.check(*book);
    }
}

TEST_F(HistoryLayouterTest, RubyStandsAboveItsBaseAfterTheText) {
    text(u"a");
    history_.beginRecord(K::kRubyGroupOpen);
    textOf(K::kRubyBase, u"\u6F22\u5B57");
    textOf(K::kRubyText, u"\u304B\u3093\u3058");
    history_.beginRecord(K::kRubyGroupClose);
    // The emoji is a surrogate pair and becomes one glyph. The glyphs are: 0 'a', 1 and 2 the
    // bases, 3 the line feed, 4 'b', 5 the emoji, and 6 to 8 the readings.
    text(u"\nb\U0001F600");
    const auto book = build();
    ASSERT_EQ(book->pageCount(), 1u);
    const auto& page = book->page(0);
    EXPECT_EQ(codes(page, PageGlyph::kText), U"a\u6F22\u5B57\nb\U0001F600");
    EXPECT_EQ(codes(page, PageGlyph::kRuby), U"\u304B\u3093\u3058");
    // Text glyphs first, then ruby.
    EXPECT_EQ(page.glyphs[5].kind, PageGlyph::kText);
    EXPECT_EQ(page.glyphs[6].kind, PageGlyph::kRuby);
    const PageGlyph& base = page.glyphs[1];
    const PageGlyph& reading = page.glyphs[6];
    EXPECT_LT(reading.y, base.y);
    // The reading may start at most 10 pixels left of its base's first glyph.
    EXPECT_GE(reading.x, base.x - 10);
    // The line feed starts a second line below the first.
    EXPECT_GT(page.glyphs[4].y, base.y);
    // The glyph after the line feed returns to the content's left edge.
    EXPECT_EQ(page.glyphs[4].x, 0);
}

TEST_F(HistoryLayouterTest, AnUnpairedSurrogateEndsTheText) {
    // The unpaired high surrogate ends this record's text, so "cd" is lost. The next record starts
    // fresh.
    text(u"ab\xD800" u"cd");
    // An explicit length keeps the embedded NUL in the record. That NUL also ends the text, so
    // only 'e' is kept, giving "abe".
    text(std::u16string_view(u"e\0f", 3));
    const auto book = build();
    ASSERT_EQ(book->pageCount(), 1u);
    EXPECT_EQ(codes(book->page(0), PageGlyph::kText), U"abe");
}

TEST_F(HistoryLayouterTest, FullWidthPunctuationTakesHalfAnEm) {
    const auto f = text_.get();
    struct Case {
        char32_t code;
        std::int32_t advance;
        std::int32_t offset;
    };
    // With a 20-pixel em, the punctuation cases advance half an em (10). The first four draw in
    // place, the next two shift left by a full 10, and the two after by 5. The ideograph takes the
    // full em, 'a' the fake font's 10, and control code 0x1F advances 0.
    for (const Case c : {Case{0x3001, 10, 0}, Case{0x3002, 10, 0}, Case{0xFF0C, 10, 0}, Case{0x300D, 10, 0},
                         Case{0x300C, 10, -10}, Case{0xFF08, 10, -10}, Case{0x30FB, 10, -5}, Case{0xFF1A, 10, -5},
                         Case{0x6F22, 20, 0}, Case{U'a', 10, 0}, Case{0x1F, 0, 0}}) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.code));
        const LayouterCharacter character(c.code, f);
        EXPECT_EQ(character.em, 20);
        EXPECT_EQ(character.advance, c.advance);
        EXPECT_EQ(character.glyphOffset(), c.offset);
        EXPECT_EQ(character.height, f->getFontHeight());
    }
    // Without a renderer the character falls back to an em of 16, ascent 14 and height 16.
    const LayouterCharacter bare(0x3001, nullptr);
    EXPECT_EQ(bare.em, 16);
    EXPECT_EQ(bare.ascent, 14);
    EXPECT_EQ(bare.height, 16);
    EXPECT_EQ(bare.advance, 8);  // nothing measured, then half an em
}

TEST_F(HistoryLayouterTest, OpeningBracketsDrawShiftedLeft) {
    text(u"\u300C\u6F22");
    const auto book = build();
    const auto& glyphs = book->page(0).glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    // The bracket draws 10 pixels left of the pen but still advances 10, so the ideograph lands at
    // 10.
    EXPECT_EQ(glyphs[0].x, -10);
    EXPECT_EQ(glyphs[1].x, 10);
}

TEST(HistoryBookTest, VisiblePagesMatchALinearScan) {
    // The fixed seed makes each round's random paddings and page heights the same on every run.
    std::mt19937 random(77);
    for (int round = 0; round < 20; ++round) {
        const BookPaddings paddings{1, static_cast<std::int32_t>(random() % 9), 2, 3, static_cast<std::int32_t>(random() % 5),
                                    4, static_cast<std::int32_t>(random() % 4), 5, static_cast<std::int32_t>(random() % 4)};
        HistoryBook book(paddings, 100);
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            auto page = std::make_unique<tov::msghist::layout::HistoryPage>();
            page->contentWidth = 100;
            // Heights from 0 to 39, so zero-height pages are among the cases.
            page->contentHeight = static_cast<std::int32_t>(random() % 40);
            book.addPage(std::move(page));
        }
        // Views starting at, across and beyond every page edge.
        std::vector<std::int32_t> edges = {-5, 0, book.height(), book.height() + 7};
        for (std::size_t i = 0; i < book.pageCount(); ++i) {
            const auto& page = book.page(i);
            for (std::int32_t d : {-1, 0, 1}) {
                edges.push_back(page.y + d);
                edges.push_back(page.y + book.pageBoxHeight(page) + d);
            }
        }
        for (std::int32_t y : edges)
            for (std::int32_t h : {0, 1, 10, 37, 500}) {
                // Reference scan: first is the first page whose box bottom lies below the view's
                // top. last is one past the last page that starts above the view's bottom, giving
                // a half-open range.
                std::size_t first = 0;
                while (first < book.pageCount() && book.page(first).y + book.pageBoxHeight(book.page(first)) <= y) ++first;
                std::size_t last = first;
                while (last < book.pageCount() && book.page(last).y < y + h) ++last;
                EXPECT_EQ(book.findVisiblePages(y, h), std::make_pair(first, last)) << "view " << y << "+" << h;
            }
    }
}

}  // namespace
