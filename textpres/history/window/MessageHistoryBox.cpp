/*
 * Implements the history box: it reads its style, lays the whole history out into a book once in
 * the constructor, and then keeps buttons only for the pages that meet the view. sync does the
 * main work after each scroll or resize: it asks the book for the visible page range, keeps
 * buttons still in range, creates the rest, and places every page button and group side button at
 * its book position less scrollY_. A group's side button is shared by that group's page buttons
 * and counted in msgSyncButtons_; removePageButton removes it when its last user goes. Button
 * clicks return through actionPerformed, identified by the command number and the page index in
 * the event.
 */
#include "textpres/history/window/MessageHistoryBox.h"

#include <algorithm>

#include "engine/context/ContextManager.h"
#include "platform/core/Clipboard.h"
#include "platform/text/TextEncoding.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/layout/HistoryLayouter.h"
#include "textpres/history/window/MessageHistoryVoicePlayer.h"
#include "toolkit/image/ImageLoader.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/text/TextRenderer.h"
#include "toolkit/widgets/ShownChild.h"

namespace tov {

using lumo::saturateToInt32;
using lumo::zaf::LayoutProperty;
using msghist::layout::HistoryPage;

namespace {

constexpr std::int32_t kDefaultLineHeight = 16;

}  // namespace

MessageHistoryBox::MessageHistoryBox(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                                     const MessageHistoryBuffer& history, bool copyEnabled,
                                     const ContextManager* contexts)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName),
      copyEnabled_(copyEnabled),
      contexts_(contexts) {
    // The layouter below uses the renderers, line width, line gap and paddings that readStyle
    // fills, so readStyle must run first.
    readStyle();
    msghist::layout::HistoryLayouter layouter(look_.textRenderer.get(), look_.rubyRenderer.get(), lineTextWidth_,
                                              spaceLineToLine_, look_.paddings);
    layouter.build(history);
    // The layouter is local, but the renderers it used stay owned by look_, which the box and its
    // buttons keep for drawing.
    book_ = layouter.takeBook();
    // Within the style's size limits, measured as packing would measure them.
    const lumo::zaf::Size preferred = getPreferredSize();
    const lumo::zaf::Size area = getPackingArea();
    // The bounds are set before maxScrollY, which reads the box's height.
    setBounds(0, 0, clampWidth(preferred.width, area), clampHeight(preferred.height, area));
    // The view opens at the newest message.
    scrollY_ = maxScrollY();
    // Creates the buttons for the initial view.
    sync();
}

MessageHistoryBox::~MessageHistoryBox() {
    // The buttons draw from the book and the look; they go first.
    while (!pageButtons_.empty()) {
        removePageButton(pageButtons_.back());
        pageButtons_.pop_back();
    }
}

void MessageHistoryBox::readStyle() {
    // length accepts only pixel values and number only plain numbers; a property of any other kind
    // falls back to the default.
    const auto length = [this](const char* name, std::int32_t fallback) {
        const LayoutProperty p = lumo::zaf::getStyleLayoutProperty(this, name, LayoutProperty{});
        return p.kind == LayoutProperty::kPixels ? p.value : fallback;
    };
    const auto number = [this](const char* name, std::int32_t fallback) {
        const LayoutProperty p = lumo::zaf::getStyleLayoutProperty(this, name, LayoutProperty{});
        return p.kind == LayoutProperty::kNumber ? p.value : fallback;
    };
    look_.textRenderer = lumo::zaf::getStyleTextRenderer(this, "text-renderer");
    look_.rubyRenderer = lumo::zaf::getStyleTextRenderer(this, "text-renderer-ruby");
    // The default is 0xFFFFFFFF, passed through int32 and back.
    look_.textColor = static_cast<lumo::image::ColorARGB>(number("text-color", static_cast<std::int32_t>(0xFFFFFFFFu)));
    auto& p = look_.paddings;
    p.bookLeft = length("book-padding-left", 0);
    p.bookTop = length("book-padding-top", 0);
    p.bookRight = length("book-padding-right", 0);
    p.bookBottom = length("book-padding-bottom", 0);
    p.pageToPage = length("space-page-to-page", 0);
    p.pageLeft = length("page-padding-left", 0);
    p.pageTop = length("page-padding-top", 0);
    p.pageRight = length("page-padding-right", 0);
    p.pageBottom = length("page-padding-bottom", 0);
    msgSyncLeft_ = length("msgsync-position-left", 0);
    msgSyncWidth_ = length("msgsync-size-width", 0);
    spaceLineToLine_ = length("space-line-to-line", 0);
    look_.voiceMarkLeft = length("voice-mark-left", 0);
    look_.voiceMarkTop = length("voice-mark-top", 0);
    look_.voiceMark = lumo::zaf::loadImage(lumo::zaf::findStyleValueOfType<std::int32_t>(this, "voice-mark-image", -1));
    lineTextWidth_ = length("line-text-width", 520);
    viewLineCount_ = number("view-line-count", 16);
}

std::int32_t MessageHistoryBox::lineHeight() const {
    return look_.textRenderer ? look_.textRenderer->getFontHeight() : kDefaultLineHeight;
}

lumo::zaf::Size MessageHistoryBox::getPreferredSize() {
    // Example: line height 16, 16 lines and a gap of 4 give 16*16 + 15*4 = 316.
    const std::int64_t n = viewLineCount_;
    return lumo::zaf::Size{book_ ? book_->width() : 0,
                           saturateToInt32(lineHeight() * n + (n - 1) * std::int64_t{spaceLineToLine_})};
}

std::int32_t MessageHistoryBox::maxScrollY() const {
    // Example: a book 1000 high in a box 316 high gives 684. A book shorter than the box gives 0.
    return book_ ? std::max(0, saturateToInt32(std::int64_t{book_->height()} - getBounds().height)) : 0;
}

void MessageHistoryBox::onSizeChanged() {
    // book_ is null until the constructor has built it.
    if (book_) sync();
}

void MessageHistoryBox::setScrollY(std::int32_t y) {
    // y is not clamped here. Callers keep it within [0, maxScrollY()].
    scrollY_ = y;
    sync();
}

void MessageHistoryBox::raise(lumo::imagecompo::Component& component) {
    // A change of depth puts the child back on top of its depth group.
    component.setDepth(1);
    component.setDepth(0);
}

void MessageHistoryBox::sync() {
    const auto [first, last] = book_->findVisiblePages(scrollY_, getBounds().height);
    std::vector<MessageHistoryPageButton*> kept;
    // pageButtons_ is in page order, so kept stays in page order, and the merge below depends on
    // that.
    for (MessageHistoryPageButton* button : pageButtons_) {
        if (button->pageIndex() >= first && button->pageIndex() < last)
            kept.push_back(button);
        else
            removePageButton(button);
    }
    std::vector<MessageHistoryPageButton*> buttons;
    buttons.reserve(last - first);
    std::size_t next = 0;
    // Example: old buttons for pages 3 to 6 and a new range of 5 to 8 remove 3 and 4, keep 5 and
    // 6, and create 7 and 8.
    for (std::size_t i = first; i < last; ++i) {
        if (next < kept.size() && kept[next]->pageIndex() == i)
            buttons.push_back(kept[next++]);
        else
            buttons.push_back(createPageButton(i));
    }
    pageButtons_ = std::move(buttons);
    // Page buttons are raised in order, and side buttons after them, so side buttons end up above
    // the pages.
    for (MessageHistoryPageButton* button : pageButtons_) {
        raise(*button);
        const HistoryPage& page = button->page();
        button->setPosition(page.x, saturateToInt32(std::int64_t{page.y} - scrollY_));
    }
    const MessageHistoryMsgSyncButton* previous = nullptr;
    for (MessageHistoryPageButton* button : pageButtons_) {
        MessageHistoryMsgSyncButton* side = button->msgSyncButton();
        // A group's pages are consecutive and share one side button, so skipping a repeat places
        // each side button once.
        if (!side || side == previous) continue;
        previous = side;
        raise(*side);
        side->setPosition(side->bookX(), saturateToInt32(std::int64_t{side->bookY()} - scrollY_));
    }
}

MessageHistoryPageButton* MessageHistoryBox::createPageButton(std::size_t index) {
    const HistoryPage& page = book_->page(index);
    // The active style class marks pages that react to a click: those with voices, or every page
    // when copying is on.
    const bool active = !page.voices.empty() || copyEnabled_;
    auto* button = new MessageHistoryPageButton(
        this, active ? "tov-msghist-page-button-active" : "tov-msghist-page-button-inactive", index, page, look_);
    button->release();  // the box holds it
    // value2 of the command carries the page index back to actionPerformed.
    button->getModel().setActionCommand(kPageClicked, static_cast<std::int32_t>(index), 0);
    button->getModel().addActionListener(this);
    button->setBounds(0, 0, book_->pageBoxWidth(page), book_->pageBoxHeight(page));
    if (heldPoint(index)) {
        auto* load = lumo::zaf::makeShown<lumo::zaf::PushButton>(button, "", "tov-msghist-load-button");
        load->setText(u"\u25B2");
        load->getModel().setActionCommand(kLoadClicked, static_cast<std::int32_t>(index), 0);
        load->getModel().addActionListener(this);
        // Where and how large the style sheet says, inside the page.
        const auto at = load->getAbsoluteBounds(lumo::zaf::Size{button->getBounds().width,
                                                                          button->getBounds().height});
        load->setGeometry(at.x, at.y, at.width, at.height);
        button->setLoadButton(load);
    }
    // Group -1 means the page is outside any message group.
    if (page.group != -1) button->setMsgSyncButton(msgSyncButtonFor(index));
    return button;
}

MessageHistoryMsgSyncButton* MessageHistoryBox::msgSyncButtonFor(std::size_t index) {
    const std::int32_t group = book_->page(index).group;
    // Grows [first, end) over neighbouring pages with the same group. Example: pages 2 to 4 in
    // group 3 give first 2 and end 5.
    std::size_t first = index, end = index + 1;
    while (first > 0 && book_->page(first - 1).group == group) --first;
    while (end < book_->pageCount() && book_->page(end).group == group) ++end;
    // Keyed by the group's first page, so every page of the group finds the same button. Each page
    // button using it adds one to its count.
    auto found = msgSyncButtons_.find(first);
    if (found != msgSyncButtons_.end()) {
        ++found->second.second;
        return found->second.first;
    }
    const HistoryPage& top = book_->page(first);
    const HistoryPage& bottom = book_->page(end - 1);
    auto* button = new MessageHistoryMsgSyncButton(this, first, end, msgSyncLeft_, top.y);
    button->release();
    button->getModel().setActionCommand(kMsgSyncClicked, static_cast<std::int32_t>(first),
                                        static_cast<std::int32_t>(end));
    button->getModel().addActionListener(this);
    // The height runs from the top page's y to the bottom page's box bottom, covering the gaps
    // between pages.
    button->setBounds(0, 0, msgSyncWidth_,
                      saturateToInt32(std::int64_t{bottom.y} + book_->pageBoxHeight(bottom) - top.y));
    // The count starts at 1 for the page button that asked.
    msgSyncButtons_[first] = {button, 1};
    return button;
}

void MessageHistoryBox::removePageButton(MessageHistoryPageButton* button) {
    if (MessageHistoryMsgSyncButton* side = button->msgSyncButton()) {
        auto found = msgSyncButtons_.find(side->firstPage());
        // The side button is removed only when its last page button goes.
        if (found != msgSyncButtons_.end() && --found->second.second <= 0) {
            msgSyncButtons_.erase(found);
            removeChild(side);
        }
    }
    removeChild(button);
}

std::optional<std::int32_t> MessageHistoryBox::heldPoint(std::size_t index) const {
    // Returns nothing without a context manager or for an index out of range.
    if (!contexts_ || index >= book_->pageCount()) return std::nullopt;
    const std::optional<std::uint32_t>& point = book_->page(index).point;
    // The buffer keeps the number as it was written, unsigned.
    if (!point) return std::nullopt;
    // Values above 0x7FFFFFFF become negative here.
    const auto number = static_cast<std::int32_t>(*point);
    if (!contexts_->isHistoryPositionHeld(number)) return std::nullopt;
    return number;
}

void MessageHistoryBox::addActionListener(lumo::core::ActionListener* listener) {
    // Null listeners and listeners already added are ignored.
    if (listener && std::find(actionListeners_.begin(), actionListeners_.end(), listener) == actionListeners_.end())
        actionListeners_.push_back(listener);
}

void MessageHistoryBox::removeActionListener(lumo::core::ActionListener* listener) {
    actionListeners_.erase(std::remove(actionListeners_.begin(), actionListeners_.end(), listener),
                           actionListeners_.end());
}

std::u16string MessageHistoryBox::pageText(std::size_t index) const {
    std::u16string text;
    if (index >= book_->pageCount()) return text;
    for (const auto& glyph : book_->page(index).glyphs)
        if (glyph.kind == msghist::layout::PageGlyph::kText) lumo::text::appendCodePoint(text, glyph.code);
    return text;
}

void MessageHistoryBox::actionPerformed(const lumo::core::ActionEvent& event) {
    // Widened to 64 bits so the int32 event values compare safely with the page count.
    const auto pages = static_cast<std::int64_t>(book_->pageCount());
    if (event.value1 == kPageClicked) {
        if (event.value2 < 0 || event.value2 >= pages) return;
        const HistoryPage& page = book_->page(static_cast<std::size_t>(event.value2));
        if (!page.voices.empty() && voicePlayer_) voicePlayer_->play(page.voices);
        if (copyEnabled_) lumo::util::setClipboardText(pageText(static_cast<std::size_t>(event.value2)));
    } else if (event.value1 == kMsgSyncClicked) {
        // The range is clamped to the book. An empty or reversed range collects no voices.
        const std::int64_t first = std::max<std::int64_t>(event.value2, 0);
        const std::int64_t end = std::min<std::int64_t>(event.value3, pages);
        std::vector<msghist::layout::VoiceEntry> voices;
        // The group's voices are concatenated in page order and played as one list.
        for (std::int64_t i = first; i < end; ++i) {
            const auto& v = book_->page(static_cast<std::size_t>(i)).voices;
            voices.insert(voices.end(), v.begin(), v.end());
        }
        if (!voices.empty() && voicePlayer_) voicePlayer_->play(voices);
    } else if (event.value1 == kLoadClicked) {
        if (event.value2 < 0 || event.value2 >= pages) return;
        // The point is checked again at click time, so a point no longer held fires nothing.
        if (const std::optional<std::int32_t> point = heldPoint(static_cast<std::size_t>(event.value2)))
            actionListeners_.fireActionPerformed(lumo::core::ActionEvent{this, 0, actionKind_, *point, 0});
    }
}

}  // namespace tov
