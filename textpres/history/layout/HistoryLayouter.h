#pragma once
// Turns the whole message history into a book of pages: every record from
// the oldest to the newest, text laid out by the Japanese text layout in the
// box's line width with its ruby, page breaks closing pages, voices and
// history points attached to the page they fall in.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/textlayout/TextLayout.h"
#include "textpres/history/layout/HistoryBook.h"
#include "textpres/history/layout/LayouterCharacter.h"

namespace lumo::zaf {
class TextRenderer;
}

namespace tov {
class MessageHistoryBuffer;
}

namespace tov::msghist::layout {

class HistoryLayouter {
public:
    // Renderers may be null (16-pixel metrics, nothing measured); both must
    // outlive the book's drawing, not the layouter.
    HistoryLayouter(lumo::zaf::TextRenderer* textRenderer, lumo::zaf::TextRenderer* rubyRenderer,
                    std::int32_t lineTextWidth, std::int32_t spaceLineToLine, const BookPaddings& paddings);

    // Walks every record of the history into the book.
    void build(const MessageHistoryBuffer& history);
    // The book; the layouter keeps an empty one.
    std::unique_ptr<HistoryBook> takeBook();

private:
    void handleRecord(const MessageHistoryBuffer& history, std::uint32_t record);
    HistoryPage& currentPage();
    void addText(std::u16string_view text, const std::shared_ptr<lumo::textlayout::RubyText>& ruby);
    void addRuby(std::u16string_view base, std::u16string_view reading);
    void finishPage();
    void clearLayout();

    lumo::zaf::TextRenderer* textRenderer_;
    lumo::zaf::TextRenderer* rubyRenderer_;
    std::int32_t lineTextWidth_;
    BookPaddings paddings_;
    std::unique_ptr<HistoryBook> book_;
    lumo::textlayout::TextLayout layout_;
    std::unique_ptr<HistoryPage> page_;
    std::vector<std::shared_ptr<LayouterCharacter>> textChars_;
    std::vector<std::shared_ptr<LayouterCharacter>> rubyChars_;
    std::vector<std::u16string> pendingBases_;
    std::vector<std::u16string> pendingRubies_;
    std::int32_t groupCounter_ = 0;
    std::int32_t currentGroup_ = -1;
};

}  // namespace tov::msghist::layout
