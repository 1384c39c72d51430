// The bundled sample's key bindings in its settings window: at the first page
// the player opens the window with F2, goes to the key tab and scrolls the
// list of bindings to its end, once with the wheel and once with the scroll
// bar's down arrow. Its last binding, BackSpace for rewinding, then stands
// at the bottom of the list, not somewhere above an empty list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AppSystem.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/support/TempDir.h"
#include "toolkit/widgets/ListBox.h"
#include "toolkit/widgets/TextLabel.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;

// The key tab's list of the current bindings while it is on the screen.
lumo::zaf::ListBox* bindingList(tov::AppSystem& system) {
    return const_cast<lumo::zaf::ListBox*>(
        dynamic_cast<const lumo::zaf::ListBox*>(configComponent(system, "current-list-box")));
}

bool scrolledTo(tov::AppSystem& system, bool end) {
    lumo::zaf::ListBox* list = bindingList(system);
    if (!list) return false;
    const lumo::zaf::ScrollTrack& track = list->getScrollbar().getTrack();
    return track.getValue() == (end ? track.getMaximum() - track.getExtent() : track.getMinimum());
}

// Once the list has scrolled to its end, its last row ends at the list's
// bottom edge.
PlayerStep expectLastRowAtTheBottom(const char* how) {
    PlayerStep step = PlayerStep::act(Awaits::kConfigWindow, [how](tov::AppSystem& system) {
        SCOPED_TRACE(how);
        lumo::zaf::ListBox* list = bindingList(system);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->getItemCount(), 0u);
        const lumo::zaf::AbstractButton& last = *list->getGroup().getButton(list->getItemCount() - 1);
        ASSERT_EQ(last.getChildCount(), 2u);
        EXPECT_EQ(dynamic_cast<const lumo::zaf::TextLabel&>(*last.getChild(1)).getText(), u"BackSpace");
        EXPECT_EQ(list->getContent().getY() + last.getY() + last.getBounds().height, list->getBounds().height);
    });
    step.when([](tov::AppSystem& system) { return scrolledTo(system, true); });
    return step;
}

PlayerStep wheelOnTheList(std::int32_t notches) {
    return PlayerStep::wheelOn(Awaits::kConfigWindow, [](tov::AppSystem& system) { return bindingList(system); },
                               notches);
}

PlayerStep clickTheDownArrow() {
    PlayerStep step = PlayerStep::clickOn(
        Awaits::kConfigWindow, [](tov::AppSystem& system) -> const lumo::imagecompo::Component* {
            lumo::zaf::ListBox* list = bindingList(system);
            return list ? &list->getScrollbar().getSecondButton() : nullptr;
        });
    return step;
}

// More than the sample's list needs to reach its end (a notch scrolls three
// unit steps, a click on the arrow one); the turns past the end change
// nothing, and too few would leave the check waiting for the end.
constexpr int kNotches = 30;
constexpr int kArrowClicks = 80;

TEST(SampleKeyList, ScrolledToItsEndTheListShowsItsLastBindingAtItsBottom) {
    TempDir home("velmarin-key-list");
    std::vector<PlayerStep> steps = {PlayerStep::key(Awaits::kIdleAtWait, -1, SDLK_F2, SDL_SCANCODE_F2),
                                     clickInConfig("tab2")};
    for (int i = 0; i < kNotches; ++i) steps.push_back(wheelOnTheList(-1));
    steps.push_back(expectLastRowAtTheBottom("the wheel"));
    // Back to the top, then down by the arrow.
    for (int i = 0; i < kNotches; ++i) steps.push_back(wheelOnTheList(1));
    steps.push_back(PlayerStep::act(Awaits::kConfigWindow, [](tov::AppSystem&) {})
                        .when([](tov::AppSystem& system) { return scrolledTo(system, false); }));
    for (int i = 0; i < kArrowClicks; ++i) steps.push_back(clickTheDownArrow());
    steps.push_back(expectLastRowAtTheBottom("the down arrow"));
    steps.push_back(PlayerStep::key(Awaits::kConfigWindow, -1, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    for (PlayerStep& step : exitByMenu()) steps.push_back(std::move(step));

    const SampleRun run = playSample(home.path(), std::move(steps));
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace velmarin::test::sample
