#pragma once
// The buttons of the message history box: one per page in view, drawing the
// page's glyphs and its voice mark over the button's look, and one per run
// of pages of a message group, standing beside the run to replay all of
// its voices at once.

#include <cstdint>
#include <memory>

#include "image/ColorARGB.h"
#include "image/Image.h"
#include "textpres/history/layout/HistoryBook.h"
#include "toolkit/widgets/Buttons.h"

namespace lumo::zaf {
class TextRenderer;
}

namespace tov {

class MessageHistoryMsgSyncButton : public lumo::zaf::PushButton {
public:
    // Pages [first, end) of one group; (bookX, bookY) its place in the book.
    MessageHistoryMsgSyncButton(lumo::imagecompo::Component* parent, std::size_t first, std::size_t end,
                                std::int32_t bookX, std::int32_t bookY);

    std::size_t firstPage() const { return first_; }
    std::size_t endPage() const { return end_; }
    std::int32_t bookX() const { return bookX_; }
    std::int32_t bookY() const { return bookY_; }

private:
    std::size_t first_;
    std::size_t end_;
    std::int32_t bookX_;
    std::int32_t bookY_;
};

// What every page button draws with, from the box's style.
struct PageLook {
    msghist::layout::BookPaddings paddings;
    std::shared_ptr<lumo::zaf::TextRenderer> textRenderer;
    std::shared_ptr<lumo::zaf::TextRenderer> rubyRenderer;
    lumo::image::ColorARGB textColor = 0xFFFFFFFFu;
    std::int32_t voiceMarkLeft = 0;
    std::int32_t voiceMarkTop = 0;
    std::shared_ptr<lumo::image::Image> voiceMark;
};

class MessageHistoryPageButton : public lumo::zaf::PushButton {
public:
    MessageHistoryPageButton(lumo::imagecompo::Component* parent, const std::string& styleClass, std::size_t index,
                             const msghist::layout::HistoryPage& page, const PageLook& look);

    void paintSelf(lumo::screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }

    std::size_t pageIndex() const { return index_; }
    const msghist::layout::HistoryPage& page() const { return page_; }
    MessageHistoryMsgSyncButton* msgSyncButton() const { return msgSync_; }
    // The page's load button, a child of the page button; null when none.
    lumo::zaf::PushButton* loadButton() const { return load_; }
    void setLoadButton(lumo::zaf::PushButton* button) { load_ = button; }
    void setMsgSyncButton(MessageHistoryMsgSyncButton* button) { msgSync_ = button; }

private:
    std::size_t index_;
    const msghist::layout::HistoryPage& page_;
    const PageLook& look_;
    MessageHistoryMsgSyncButton* msgSync_ = nullptr;
    lumo::zaf::PushButton* load_ = nullptr;
};

}  // namespace tov
