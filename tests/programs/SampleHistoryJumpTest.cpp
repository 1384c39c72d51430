// The bundled sample's message history takes the game back to where a page
// began. Each page of the history names the history point its page began at
// (command 0x84). At the choice the player opens the history with the
// button on the frame, clicks the first page's load button and answers the
// question with Enter: the game is back at the start of the first page, as
// it was then. The player then plays on to the end by the other answer.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "game/AppSystem.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/ManagedLayer.h"
#include "platform/text/Utf8.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/support/TempDir.h"
#include "textpres/history/layout/HistoryLayouter.h"
#include "textpres/history/window/MessageHistoryBox.h"
#include "textpres/history/window/MessageHistoryPageButton.h"
#include "textpres/history/window/MessageHistoryWindowZaf.h"
#include "toolkit/widgets/Buttons.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;

// The sample's button that opens the message history, a layer of its own.
constexpr std::int32_t kHistoryButtonLayer = 300;

// The pages of the message history as its window lays them out.
std::unique_ptr<tov::msghist::layout::HistoryBook> historyBook(tov::AppSystem& system) {
    tov::msghist::layout::HistoryLayouter layouter(nullptr, nullptr, 520, 0, {});
    layouter.build(*system.getMessageHistoryBuffer());
    return layouter.takeBook();
}

const lumo::imagecompo::Component* historyButton(tov::AppSystem& system) {
    const auto layers = system.getLayerManager();
    const auto layer = layers ? layers->findLayer(kHistoryButtonLayer) : nullptr;
    return layer ? layer->component() : nullptr;
}

// The load button of the history window's first page.
const lumo::imagecompo::Component* firstPageLoadButton(tov::AppSystem& system) {
    const tov::MessageHistoryWindowZaf* window = openHistoryWindow(system);
    if (!window || window->getBox().pageButtons().empty()) return nullptr;
    const tov::MessageHistoryPageButton* page = window->getBox().pageButtons().front();
    return page->pageIndex() == 0 ? page->loadButton() : nullptr;
}

TEST(SampleHistoryJump, TheFirstPagesLoadButtonTakesTheGameBackToWhereThatPageBegan) {
    TempDir home("velmarin-history-jump");
    std::optional<std::uint32_t> firstPagePoint;
    std::size_t pagesInHistory = 0;
    std::size_t pagesWithPoints = 0;
    PlayerStep load = PlayerStep::clickOn(Awaits::kMessageHistory, firstPageLoadButton);
    load.action = [&](tov::AppSystem& system) {
        const auto book = historyBook(system);
        pagesInHistory = book->pageCount();
        for (std::size_t i = 0; i < pagesInHistory; ++i)
            if (book->page(i).point) ++pagesWithPoints;
        if (pagesInHistory > 0) firstPagePoint = book->page(0).point;
    };
    PlayerStep backOnTheFirstPage = clickAtWait();
    backOnTheFirstPage.action = [&](tov::AppSystem& system) {
        EXPECT_EQ(openHistoryWindow(system), nullptr);
        ASSERT_TRUE(firstPagePoint);
        // The rewind history ends at the point, and the message history is
        // the one of that moment, with the first page shown again.
        EXPECT_EQ(system.getContextManager()->getHistoryPosition(), static_cast<std::int32_t>(*firstPagePoint));
        const auto book = historyBook(system);
        ASSERT_EQ(book->pageCount(), 1u);
        EXPECT_EQ(book->page(0).point, firstPagePoint);
    };
    const SampleRun run = playSample(
        home.path(), {clickAtWait(), clickAtWait(), PlayerStep::clickOn(Awaits::kChoice, historyButton), load,
                      PlayerStep::key(Awaits::kHistoryLoadQuestion, -1, SDLK_RETURN, SDL_SCANCODE_RETURN),
                      backOnTheFirstPage, clickAtWait(), downAtChoice(-1), enterAtChoice(0), clickAtWait(),
                      clickAtWait()});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.sawHistory);
    // Three pages were in the history, each with a point.
    EXPECT_EQ(pagesInHistory, 3u);
    EXPECT_EQ(pagesWithPoints, pagesInHistory);
    const std::u16string pages[] = {kWelcomeEnd, kInvitationEnd, kQuestion,      kQuestion,     kQuestion,
                                    kWelcomeEnd, kInvitationEnd, kQuestion,      kQuestion,     kAfterWalkEnd,
                                    kClosingEnd};
    ASSERT_EQ(run.views.size(), std::size(pages));
    for (std::size_t i = 0; i < std::size(pages); ++i)
        EXPECT_NE(run.views[i].text.find(pages[i]), std::u16string::npos)
            << "input " << i + 1 << ": " << lumo::text::utf16ToUtf8(run.views[i].text);
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << lumo::text::utf16ToUtf8(line);
}

}  // namespace
}  // namespace velmarin::test::sample
