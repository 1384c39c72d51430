/*
 * Builds a HistoryBook by walking the history buffer's records in order and feeding their text
 * into a TextLayout, one page at a time. Text, line breaks and ruby go into the layout and into
 * textChars_ and rubyChars_. Page records, group-5 records and the end of the walk call
 * finishPage, which runs the layout, copies each character's position into the current page's
 * glyphs and hands the page to the book. currentPage creates the page object lazily, so a voice or
 * history point can open a page before any text arrives. takeBook is called after build to collect
 * the result.
 */
#include "textpres/history/layout/HistoryLayouter.h"

#include "platform/text/TextEncoding.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "toolkit/text/TextRenderer.h"

namespace tov::msghist::layout {

namespace {

constexpr std::int32_t kDefaultHeight = 16;
constexpr std::int32_t kDefaultAscent = 14;

// Calls f with each code point of text, pairs combined, up to an unpaired
// surrogate or a NUL.
template <class F>
void forEachCodePoint(std::u16string_view text, F&& f) {
    // nextCodePoint advances i. Stopping at a NUL or a lone surrogate drops the rest of the
    // string.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = lumo::text::nextCodePoint(text, i);
        if (c == 0 || lumo::text::isSurrogate(c)) return;
        f(c);
    }
}

}  // namespace

HistoryLayouter::HistoryLayouter(lumo::zaf::TextRenderer* textRenderer, lumo::zaf::TextRenderer* rubyRenderer,
                                 std::int32_t lineTextWidth, std::int32_t spaceLineToLine,
                                 const BookPaddings& paddings)
    : textRenderer_(textRenderer),
      rubyRenderer_(rubyRenderer),
      lineTextWidth_(lineTextWidth),
      paddings_(paddings),
      book_(std::make_unique<HistoryBook>(paddings, lineTextWidth)) {
    layout_.defaultLineHeight = textRenderer_ ? textRenderer_->getFontHeight() : kDefaultHeight;
    layout_.defaultAscent = textRenderer_ ? textRenderer_->getFontAscent() : kDefaultAscent;
    // Widths below 1 are stored as 0.
    layout_.fixedWidth = lineTextWidth < 1 ? 0 : lineTextWidth;
    lumo::textlayout::LineMode mode;
    // Lines and paragraphs (logical lines) are separated by the same gap.
    mode.lineGap = spaceLineToLine;
    mode.paragraphGap = spaceLineToLine;
    layout_.setLineMode(mode);
    // clearLayout leaves one empty logical line, which addText needs because it appends to
    // logicalLines.back().
    clearLayout();
}

std::unique_ptr<HistoryBook> HistoryLayouter::takeBook() {
    auto book = std::move(book_);
    // A fresh empty book replaces the taken one, so book_ is never null.
    book_ = std::make_unique<HistoryBook>(paddings_, lineTextWidth_);
    return book;
}

void HistoryLayouter::build(const MessageHistoryBuffer& history) {
    // A sound ring holds fewer records than this; a damaged one cannot loop.
    std::uint32_t budget = history.capacity() / MessageHistoryBuffer::kHeaderSize + 1;
    for (std::uint32_t at = history.head(); at != history.tail() && budget > 0; at = history.endOf(at), --budget)
        handleRecord(history, at);
    // The newest message has no closing page record, so the last page is flushed here.
    finishPage();
}

void HistoryLayouter::handleRecord(const MessageHistoryBuffer& history, std::uint32_t record) {
    using K = MessageHistoryBuffer::Kind;
    switch (history.kindAt(record)) {
    case K::kVoice: {
        const auto voice = history.recordAt(record).readVoice();
        // A voice attaches to whatever page is current, opening one if no text has started it yet.
        currentPage().voices.push_back({voice.resource, voice.audioClass});
        break;
    }
    case K::kPage:
    // Group-5 open and close records end the page just as a page record does.
    case K::kGroup5Open:
    case K::kGroup5Close:
        finishPage();
        break;
    case K::kText:
        addText(history.recordAt(record).readText(), nullptr);
        break;
    case K::kLineBreak:
        // A line break starts a new logical line without ending the page.
        layout_.appendLogicalLine();
        break;
    case K::kRubyBase:
        // Bases and readings are queued until the ruby group closes, then paired by index.
        pendingBases_.push_back(history.recordAt(record).readText());
        break;
    case K::kRubyText:
        pendingRubies_.push_back(history.recordAt(record).readText());
        break;
    case K::kHistoryPoint: {
        auto reader = history.recordAt(record);
        const std::uint32_t point = reader.readUInt32();
        // The value is stored only on a successful read. A later point on the same page overwrites
        // it, so the page keeps its last one.
        if (!reader.failed()) currentPage().point = point;
        break;
    }
    case K::kMessageGroupOpen:
        // Groups are numbered 1, 2, 3 and so on in order of opening. A page takes the number
        // current when currentPage creates it.
        currentGroup_ = ++groupCounter_;
        break;
    case K::kMessageGroupClose:
        currentGroup_ = -1;
        break;
    case K::kRubyGroupOpen:
        pendingBases_.clear();
        pendingRubies_.clear();
        break;
    case K::kRubyGroupClose:
        // When the counts differ or no base was queued, nothing of the group is laid out, base
        // text included. The queues then stay until the next ruby-group open clears them.
        if (!pendingBases_.empty() && pendingBases_.size() == pendingRubies_.size()) {
            for (std::size_t i = 0; i < pendingBases_.size(); ++i) addRuby(pendingBases_[i], pendingRubies_[i]);
            pendingBases_.clear();
            pendingRubies_.clear();
        }
        break;
    default:
        break;
    }
}

HistoryPage& HistoryLayouter::currentPage() {
    if (!page_) {
        page_ = std::make_unique<HistoryPage>();
        // The group is fixed when the page is created, so a group opened or closed mid-page does
        // not change it.
        page_->group = currentGroup_;
    }
    return *page_;
}

void HistoryLayouter::addText(std::u16string_view text, const std::shared_ptr<lumo::textlayout::RubyText>& ruby) {
    forEachCodePoint(text, [&](char32_t c) {
        // A newline is kept in textChars_ and so becomes a glyph, but it starts a new logical line
        // instead of joining the current one.
        auto character = std::make_shared<LayouterCharacter>(c, textRenderer_, ruby);
        textChars_.push_back(character);
        if (c == U'\n')
            layout_.appendLogicalLine();
        else
            layout_.logicalLines.back()->items.push_back(std::move(character));
    });
}

// The reading is measured with the ruby renderer and its advances summed. The base text is then
// added carrying the shared RubyText, so each base character points at the same reading.
void HistoryLayouter::addRuby(std::u16string_view base, std::u16string_view reading) {
    auto ruby = std::make_shared<lumo::textlayout::RubyText>();
    forEachCodePoint(reading, [&](char32_t c) {
        auto character = std::make_shared<LayouterCharacter>(c, rubyRenderer_);
        ruby->totalAdvance += character->advance;
        ruby->chars.push_back(character);
        rubyChars_.push_back(std::move(character));
    });
    addText(base, ruby);
}

void HistoryLayouter::finishPage() {
    // The layout runs only when characters were added. A page holding only voices or a point gets
    // the empty layout's size.
    if (!textChars_.empty() || !rubyChars_.empty()) {
        layout_.buildLayoutedLines();
        // These steps run in this order: build the lines, find the width, arrange the lines in
        // that width, measure the height, then place them. Each step uses what the one before it
        // set.
        if (layout_.fixedWidth < 0) layout_.computeAutoWidth();
        layout_.arrangeLines(layout_.fixedWidth >= 0 ? layout_.fixedWidth : layout_.width);
        layout_.computeAutoHeight();
        layout_.placeLines();
        HistoryPage& page = currentPage();
        page.glyphs.reserve(page.glyphs.size() + textChars_.size() + rubyChars_.size());
        // Text glyphs are copied before ruby glyphs. y is the laid-out y less the ascent, giving
        // the line-box top that PageGlyph records.
        for (const auto* chars : {&textChars_, &rubyChars_})
            for (const auto& c : *chars)
                page.glyphs.push_back({chars == &textChars_ ? PageGlyph::kText : PageGlyph::kRuby, c->codePoint(),
                                       c->x + c->glyphOffset(), c->y - c->ascent});
        textChars_.clear();
        rubyChars_.clear();
    }
    // With no page object (no text, voice or point since the last break), nothing is added, so
    // back-to-back breaks make no empty pages.
    if (page_) {
        page_->contentWidth = layout_.fixedWidth >= 0 ? layout_.fixedWidth : layout_.width;
        page_->contentHeight = layout_.height;
        book_->addPage(std::move(page_));
    }
    // Only the layout lines are reset; pending ruby queues and the current group carry over to the
    // next page.
    clearLayout();
}

void HistoryLayouter::clearLayout() {
    layout_.logicalLines.clear();
    layout_.layoutedLines.clear();
    layout_.appendLogicalLine();
}

}  // namespace tov::msghist::layout
