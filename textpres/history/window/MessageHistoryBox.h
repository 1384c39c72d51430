#pragma once
// The scrollable book of past messages inside the message history window.
// The book is laid out once, when the box is made; only the pages in view
// have buttons, created and dropped as the view scrolls. Clicking a page
// replays its voices and, when copying is allowed, puts its text (ruby
// left out) on the clipboard; a group's side button replays every voice of
// the group's pages. A page whose history point is still held by the
// context manager gets a load button; clicking it reports the point to the
// box's own action listeners as (action kind, point, 0).
//
// Style properties: "text-renderer", "text-renderer-ruby", "text-color",
// "book-padding-left/-top/-right/-bottom", "msgsync-position-left",
// "msgsync-size-width", "space-page-to-page", "page-padding-left/-top/
// -right/-bottom", "space-line-to-line", "voice-mark-left", "voice-mark-top",
// "voice-mark-image", "line-text-width" (520) and "view-line-count" (16).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ActionListener.h"
#include "textpres/history/layout/HistoryBook.h"
#include "textpres/history/window/MessageHistoryPageButton.h"
#include "toolkit/component/UIComponentWithBG.h"

namespace tov {

class ContextManager;
class MessageHistoryBuffer;
class MessageHistoryVoicePlayer;

class MessageHistoryBox : public lumo::zaf::UIComponentWithBG, public lumo::core::ActionListener {
public:
    static constexpr const char* kTypeName = "MessageHistoryBox";
    // Action commands of the buttons inside the box.
    static constexpr std::int32_t kPageClicked = 1;
    static constexpr std::int32_t kMsgSyncClicked = 2;
    static constexpr std::int32_t kLoadClicked = 3;

    // Without a context manager no page offers a load button.
    MessageHistoryBox(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                      const MessageHistoryBuffer& history, bool copyEnabled, const ContextManager* contexts = nullptr);
    ~MessageHistoryBox() override;

    lumo::zaf::Size getPreferredSize() override;
    void onSizeChanged() override;
    void actionPerformed(const lumo::core::ActionEvent& event) override;

    // Scrolls the view to y in the book and updates the buttons.
    void setScrollY(std::int32_t y);
    std::int32_t getScrollY() const { return scrollY_; }
    // The largest scroll position: book height less the box height, or 0.
    std::int32_t maxScrollY() const;
    // The text renderer's line height, 16 without one.
    std::int32_t lineHeight() const;

    // Not owned; null leaves clicks silent.
    void setVoicePlayer(MessageHistoryVoicePlayer* player) { voicePlayer_ = player; }
    // Each listener once; told of load clicks with the kind given.
    void addActionListener(lumo::core::ActionListener* listener);
    void removeActionListener(lumo::core::ActionListener* listener);
    void setActionKind(std::int32_t kind) { actionKind_ = kind; }

    const msghist::layout::HistoryBook& book() const { return *book_; }
    // The buttons of the pages in view, in page order.
    const std::vector<MessageHistoryPageButton*>& pageButtons() const { return pageButtons_; }
    // The text the page copies: its text glyphs' code points, as UTF-16.
    std::u16string pageText(std::size_t index) const;

private:
    void readStyle();
    void sync();
    MessageHistoryPageButton* createPageButton(std::size_t index);
    void removePageButton(MessageHistoryPageButton* button);
    MessageHistoryMsgSyncButton* msgSyncButtonFor(std::size_t index);
    static void raise(lumo::imagecompo::Component& component);

    // The page's history point while the context manager still holds it.
    std::optional<std::int32_t> heldPoint(std::size_t index) const;

    bool copyEnabled_;
    const ContextManager* contexts_;
    lumo::core::ActionListenerVector actionListeners_;
    std::int32_t actionKind_ = 0;
    PageLook look_;
    std::int32_t lineTextWidth_ = 520;
    std::int32_t spaceLineToLine_ = 0;
    std::int32_t msgSyncLeft_ = 0;
    std::int32_t msgSyncWidth_ = 0;
    std::int32_t viewLineCount_ = 16;
    std::unique_ptr<msghist::layout::HistoryBook> book_;
    std::int32_t scrollY_ = 0;
    std::vector<MessageHistoryPageButton*> pageButtons_;
    // Group side buttons by their first page, with the page buttons using each.
    std::map<std::size_t, std::pair<MessageHistoryMsgSyncButton*, int>> msgSyncButtons_;
    MessageHistoryVoicePlayer* voicePlayer_ = nullptr;
};

}  // namespace tov
