// Scroll bars: the proportional thumb, automatic enabling, the arrow
// repeaters and the track's mouse and keys.

#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/InputFixtures.h"
#include "toolkit/widgets/ScrollTrackView.h"
#include "toolkit/widgets/Scrollbar.h"

namespace lumo::zaf {
namespace {

using velmarin::test::pump;

// A bar at (20, 10): its first arrow 16 x 16, the track 16 x 100 below it
// and the second arrow below the track.
class ScrollbarTest : public velmarin::test::InputRootTest {
protected:
    // The bar sits at (20, 10) in root coordinates. The first arrow covers root y 10..25, the
    // track y 26..125 and the second arrow y 126..141, with x 20..35 throughout. The press and
    // click positions in the tests are chosen from these ranges.
    Scrollbar* addBar(bool vertical = true, bool inverted = false, std::int32_t minThumb = 8) {
        auto* bar = new Scrollbar(&root_, "", "", vertical);
        bar->release();
        ScrollTrackView::Settings s;
        s.vertical = vertical;
        s.inverted = inverted;
        s.thumbMinLength = minThumb;
        // Each bar gets its own ScrollTrackView with the given direction, inversion and minimum
        // thumb length; viewOf casts back to this type.
        bar->getTrack().setView(std::make_shared<ScrollTrackView>(s));
        bar->setPosition(20, 10);
        const std::int32_t along = 132;
        bar->setBounds(0, 0, vertical ? 16 : along, vertical ? along : 16);
        const auto place = [&](imagecompo::Component& part, std::int32_t at, std::int32_t length) {
            part.setPosition(vertical ? 0 : at, vertical ? at : 0);
            part.setBounds(0, 0, vertical ? 16 : length, vertical ? length : 16);
        };
        place(bar->getFirstButton(), 0, 16);
        place(bar->getTrack(), 16, 100);
        place(bar->getSecondButton(), 116, 16);
        // The positions and bounds set above are applied before any query or event relies on them.
        root_.applyPendingChanges();
        return bar;
    }
    static ScrollTrackView& viewOf(Scrollbar& bar) { return static_cast<ScrollTrackView&>(*bar.getTrack().getView()); }
    static Rect thumbOf(Scrollbar& bar) { return viewOf(bar).getThumbRect(bar.getTrack()); }
};

// With a 100-pixel track, range 0..200 and 144 visible, the thumb is 100 * 144 / 200 = 72 long and
// can travel 28. Value 56 (200 - 144) puts it at 28, and value 90 is clamped to 56. Inverting the
// bar swaps the two ends. In the horizontal case, 28 of the 56 values gives 14. With 1000 values
// and 10 visible, the length rounds down to 1 and is raised to the minimum of 8; value 495 of 990
// then gives (100 - 8) / 2 = 46.
TEST_F(ScrollbarTest, ThumbIsAsLongAsTheVisiblePart) {
    struct Case {
        const char* name;
        bool vertical;
        bool inverted;
        std::int32_t minimum, maximum, visible, value;
        Rect thumb;  // in the track's coordinates
    };
    const Case cases[] = {
        {"top", true, false, 0, 200, 144, 0, {0, 0, 16, 72}},
        {"end", true, false, 0, 200, 144, 56, {0, 28, 16, 72}},
        {"past the end", true, false, 0, 200, 144, 90, {0, 28, 16, 72}},
        {"inverted start", true, true, 0, 200, 144, 0, {0, 28, 16, 72}},
        {"inverted end", true, true, 0, 200, 144, 56, {0, 0, 16, 72}},
        {"horizontal", false, false, 100, 300, 144, 128, {14, 0, 72, 16}},
        {"minimum length", true, false, 0, 1000, 10, 495, {0, 46, 16, 8}},
        {"all visible", true, false, 0, 100, 100, 0, {0, 0, 16, 100}},
        {"more than all", true, false, 0, 50, 80, 0, {0, 0, 16, 100}},
        {"empty range", true, false, 7, 7, 10, 7, {0, 0, 16, 100}},
    };
    for (const Case& c : cases) {
        Scrollbar* bar = addBar(c.vertical, c.inverted);
        bar->setMinimum(c.minimum);
        bar->setMaximum(c.maximum);
        bar->setVisibleAmount(c.visible);
        bar->getTrack().setValue(c.value, true);
        EXPECT_EQ(thumbOf(*bar), c.thumb) << c.name;
        // Each case's bar is removed so the next one, created at the same place, starts alone.
        root_.removeChild(bar);
    }
}

TEST_F(ScrollbarTest, TrackPositionsSpanTheThumbTravel) {
    Scrollbar* bar = addBar();
    ScrollTrack& track = bar->getTrack();
    bar->setMinimum(0);
    bar->setMaximum(200);
    bar->setVisibleAmount(144);
    // The block step comes out one less than the visible amount, 144 - 1.
    EXPECT_EQ(track.getBlockStep(), 143);
    EXPECT_EQ(viewOf(*bar).getTrackStart(track), 0);
    EXPECT_EQ(viewOf(*bar).getTrackEnd(track), 100);
    track.setValue(56, true);
    EXPECT_EQ(track.valueToTrackPos(), 28);
    // Track position 14 is half of the 28-pixel travel, so it maps to half of the 56 values.
    track.setValueFromTrackPos(14);
    EXPECT_EQ(track.getValue(), 28);
    // The thumb is 72 long and starts at 14, so its centre is at 14 + 36 along the track and 8
    // across it.
    EXPECT_EQ(viewOf(*bar).getThumbCenter(track), (imagecompo::Point{8, 14 + 36}));
}

// The three cases are an empty range with nothing visible, an empty range with something visible,
// and a range fully visible. Each shows the thumb over the whole track, reports no side for a hit
// and keeps the value at the minimum whatever track position is set.
TEST_F(ScrollbarTest, EmptyRangesNeverDivide) {
    Scrollbar* bar = addBar();
    ScrollTrack& track = bar->getTrack();
    for (const auto& [minimum, maximum, visible] : {std::tuple{5, 5, 0}, std::tuple{5, 5, 10}, std::tuple{0, 3, 3}}) {
        bar->setMinimum(minimum);
        bar->setMaximum(maximum);
        bar->setVisibleAmount(visible);
        track.setValue(minimum, true);
        ScrollTrackView& view = viewOf(*bar);
        EXPECT_EQ(view.getThumbRect(track), (Rect{0, 0, 16, 100}));
        EXPECT_EQ(view.getTrackEnd(track), 100);
        EXPECT_EQ(view.hitSide(8, 50, track), 0);
        track.setValueFromTrackPos(60);
        EXPECT_EQ(track.getValue(), minimum);
        EXPECT_EQ(track.valueToTrackPos(), 0);
    }
    // A zero-length track.
    bar->getTrack().setBounds(0, 0, 16, 0);
    // The track now has no length, yet track positions still come out as 0.
    bar->setMaximum(100);
    bar->setVisibleAmount(10);
    track.setValueFromTrackPos(10);
    EXPECT_EQ(track.valueToTrackPos(), 0);
}

// Here the range equals the visible amount, so there is nothing to scroll. Both arrows, the thumb
// and the track itself start disabled.
TEST_F(ScrollbarTest, ArrowsAndThumbAreEnabledOnlyWhileThereIsSomethingToScroll) {
    Scrollbar* bar = addBar();
    bar->setMinimum(0);
    bar->setMaximum(144);
    bar->setVisibleAmount(144);
    EXPECT_FALSE(bar->getFirstButton().getModel().isEnabled());
    EXPECT_FALSE(bar->getSecondButton().getModel().isEnabled());
    EXPECT_FALSE(bar->getTrack().getThumbModel().isEnabled());
    EXPECT_FALSE(bar->getTrack().isEnabled());
    bar->setMaximum(200);
    EXPECT_TRUE(bar->getFirstButton().getModel().isEnabled());
    EXPECT_TRUE(bar->getSecondButton().getModel().isEnabled());
    EXPECT_TRUE(bar->getTrack().getThumbModel().isEnabled());
    // Without automatic enabling the range leaves them alone.
    bar->setArrowsAutoEnabled(false);
    bar->setMaximum(100);
    EXPECT_TRUE(bar->getFirstButton().getModel().isEnabled());
}

TEST_F(ScrollbarTest, AHeldArrowScrollsAtOnceThenRepeatedly) {
    Scrollbar* bar = addBar();
    ScrollTrack& track = bar->getTrack();
    bar->setMaximum(1000);
    bar->setVisibleAmount(100);
    track.setUnitStep(5);
    // (28, 130) lies on the second arrow. The press moves one unit step at once; the first repeat
    // comes at time 500 and the next by 566.
    press(28, 10 + 120);
    EXPECT_EQ(track.getValue(), 5);
    advanceTo(499);
    EXPECT_EQ(track.getValue(), 5);
    advanceTo(500);
    EXPECT_EQ(track.getValue(), 10);
    advanceTo(566);
    EXPECT_EQ(track.getValue(), 15);
    release(28, 10 + 120);
    advanceTo(1000);
    EXPECT_EQ(track.getValue(), 15);
    // (28, 18) is the first arrow, which steps back by one unit.
    click(28, 18);
    EXPECT_EQ(track.getValue(), 10);
}

TEST_F(ScrollbarTest, AnInvertedTrackSwapsTheArrows) {
    Scrollbar* bar = addBar(true, true);
    ScrollTrack& track = bar->getTrack();
    bar->setMaximum(1000);
    bar->setVisibleAmount(100);
    track.setValue(50, true);
    // On an inverted bar the first arrow raises the value by the unit step (1 here) and the second
    // lowers it.
    click(28, 18);
    EXPECT_EQ(track.getValue(), 51);
    click(28, 10 + 120);
    EXPECT_EQ(track.getValue(), 50);
}

TEST_F(ScrollbarTest, AClickInTheTrackMovesOneBlockTowardsIt) {
    Scrollbar* bar = addBar();
    ScrollTrack& track = bar->getTrack();
    bar->setMaximum(200);
    bar->setVisibleAmount(50);
    track.setValue(100, true);
    // Thumb: 25 long at 100 * 75 / 150 = 50 in the track, root y 76..100.
    ASSERT_EQ(thumbOf(*bar), (Rect{0, 50, 16, 25}));
    // Root y 30 is track position 4, above the thumb's 50..74, so the value drops by one block of
    // 50 - 1 = 49, to 51. Root y 120 is track position 94, below the thumb, which is now at
    // 25..49, so it rises by 49 back to 100.
    click(28, 30);
    EXPECT_EQ(track.getValue(), 51);
    click(28, 120);
    EXPECT_EQ(track.getValue(), 100);
}

TEST_F(ScrollbarTest, ValueEventsNameTheBarAndKeysGivenToTheBarReachTheTrack) {
    Scrollbar* bar = addBar();
    velmarin::test::ChangeRecorder recorder;
    bar->getTrack().addChangeListener(&recorder);
    bar->setMaximum(200);
    bar->setVisibleAmount(50);
    // Focus asked of the bar ends up on its track, which is where the keys are handled.
    ASSERT_NE(bar->requestFocus(), imagecompo::InputableComponent::kFocusRefused);
    pump();
    EXPECT_TRUE(bar->getTrack().hasFocus());
    // VK_DOWN moves one unit (1), and VK_NEXT moves one block (49), taking the value from 1 to 50.
    key(VK_DOWN);
    EXPECT_EQ(bar->getTrack().getValue(), 1);
    key(VK_NEXT);
    EXPECT_EQ(bar->getTrack().getValue(), 50);
    // Only events whose source is the bar are kept, which shows the track reports its changes
    // under the bar.
    const auto values = recorder.from(bar);
    EXPECT_EQ(values, (std::vector<std::pair<std::int32_t, std::int32_t>>{{SliderBase::kValueChanged, 1},
                                                                          {SliderBase::kValueChanged, 50}}));
    // The listener is removed before the recorder on the stack goes away.
    bar->getTrack().removeChangeListener(&recorder);
}

}  // namespace
}  // namespace lumo::zaf
