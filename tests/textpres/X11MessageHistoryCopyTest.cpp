// Copying a page of the message history under Xvfb (ToolkitXvfbCheck.sh):
// other X clients read the page's base text from the clipboard.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/core/ActionListener.h"
#include "tests/support/X11Tools.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/window/MessageHistoryBox.h"

namespace {

using K = tov::MessageHistoryBuffer::Kind;

TEST(X11MessageHistoryCopyTest, ThePageTextWithoutRubyReadsBackThroughXclip) {
    ASSERT_TRUE(velmarin::test::onX11()) << velmarin::test::kNeedsX11;
    SDL_Window* window = SDL_CreateWindow("copy", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    tov::MessageHistoryBuffer history;
    history.beginRecord(K::kPage);
    history.appendText(u"\u660E\u65E5\u306F");
    history.beginRecord(K::kRubyGroupOpen);
    const std::u16string base = u"\u6674\u5929", reading = u"\u305B\u3044\u3066\u3093";
    history.beginRecord(K::kRubyBase);
    history.appendData(base.data(), static_cast<std::uint32_t>(base.size() * 2));
    history.beginRecord(K::kRubyText);
    history.appendData(reading.data(), static_cast<std::uint32_t>(reading.size() * 2));
    history.beginRecord(K::kRubyGroupClose);
    auto* box = new tov::MessageHistoryBox(nullptr, "box", "", history, true);
    box->actionPerformed(lumo::core::ActionEvent{box, 0, tov::MessageHistoryBox::kPageClicked, 0, 0});
    SDL_PumpEvents();  // sends the ownership to the server
    // We own the selection, so our event pump must answer while xclip asks.
    auto reader = std::async(std::launch::async, [] {
        return velmarin::test::runCommand("xclip -selection clipboard -t UTF8_STRING -o");
    });
    while (reader.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) SDL_PumpEvents();
    EXPECT_EQ(reader.get(), "\xE6\x98\x8E\xE6\x97\xA5\xE3\x81\xAF\xE6\x99\xB4\xE5\xA4\xA9");
    box->release();
    SDL_DestroyWindow(window);
}

}  // namespace
