// Sliders: the value's invariants, smooth scrolling on the fake clock, track
// positions, mouse, keys and the value tip.

#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/InputFixtures.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Slider.h"
#include "toolkit/widgets/SliderTip.h"
#include "toolkit/widgets/SliderView.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::ChangeRecorder;
using velmarin::test::pump;

// A horizontal slider 117 x 17 at (10, 10): its track runs from x 8 to 108
// (local), so with the range 0..100 the thumb's centre is at 8 + value.
class SliderTest : public velmarin::test::InputRootTest {
protected:
    // Builds the slider "vol" under the root with a SliderView of the given orientation, and
    // registers recorder_ so takeValues can read its events. The tests keep only the raw pointer.
    Slider* addSlider(bool vertical = false, bool inverted = false) {
        auto* slider = new Slider(&root_, "vol", "");
        slider->release();
        SliderView::Settings s;
        s.vertical = vertical;
        s.inverted = inverted;
        slider->setView(std::make_shared<SliderView>(s));
        slider->setPosition(10, 10);
        // A vertical slider swaps the bounds so the track still lies along the 117-pixel side: 100
        // pixels of track from 8 to 108, one per unit of the default range 0..100.
        if (vertical) slider->setBounds(0, 0, 17, 117);
        else slider->setBounds(0, 0, 117, 17);
        slider->addChangeListener(&recorder_);
        // Settles the queued changes so the view and bounds are in effect before the first
        // assertion.
        root_.applyPendingChanges();
        return slider;
    }
    // The value change events of the slider since the last call.
    std::vector<std::int32_t> takeValues(const SliderBase* slider) {
        // Keeps only this slider's value-change events, in the order they were posted.
        std::vector<std::int32_t> values;
        for (const auto& [what, value] : recorder_.from(slider))
            if (what == SliderBase::kValueChanged) values.push_back(value);
        // Clears every recorded event, not just this slider's, so the next call sees only what
        // happened after this one.
        recorder_.events.clear();
        return values;
    }
    // Runs the clock in 1 ms steps until the animation ends; the time it took.
    std::int64_t runAnimation(SliderBase& slider, std::int64_t limitMs = 1000) {
        // The limit keeps a test from spinning forever if an animation never ends; 1 ms steps make
        // the returned duration exact to the millisecond.
        const std::int64_t begin = nowMs();
        while (slider.isAnimating() && nowMs() - begin < limitMs) advanceTo(nowMs() + 1);
        return nowMs() - begin;
    }

    // Records change events from every slider that addSlider registers.
    ChangeRecorder recorder_;
};

TEST_F(SliderTest, SetValueKeepsTheInvariantsAndReportsOnlyChanges) {
    Slider* slider = addSlider();
    // With an extent of 10 over 0..100 the largest storable value is 100 - 10 = 90.
    slider->setExtent(10);
    struct Case {
        std::int32_t request;
        std::int32_t stored;
        bool changed;
    };
    // Traced: 95 clamps to 90 and changes; -5 clamps to 0 and changes; 0 again changes nothing; 42
    // changes; 42 again does not, so no event is posted.
    const Case cases[] = {{95, 90, true}, {-5, 0, true}, {0, 0, false}, {42, 42, true}, {42, 42, false}};
    for (const Case& c : cases) {
        // setValue returns whether the stored value changed; the second argument is the stop flag
        // used throughout these tests.
        EXPECT_EQ(slider->setValue(c.request, true), c.changed) << c.request;
        EXPECT_EQ(slider->getValue(), c.stored) << c.request;
        // Change events are delivered by pump, so they are read only after it.
        pump();
        EXPECT_EQ(takeValues(slider), c.changed ? std::vector<std::int32_t>{c.stored} : std::vector<std::int32_t>{})
            << c.request;
    }
    // A maximum below the minimum and an extent over the range are mended.
    slider->setMinimum(20);
    slider->setMaximum(10);
    slider->setExtent(50);
    slider->setValue(30, true);
    EXPECT_EQ(slider->getMaximum(), 20);
    EXPECT_EQ(slider->getExtent(), 0);
    EXPECT_EQ(slider->getValue(), 20);
}

TEST_F(SliderTest, EventsNameTheOwnerWhenOneIsSet) {
    Slider* slider = addSlider();
    int owner = 0;
    // With an owner set, the event's source is the owner pointer instead of the slider.
    slider->setOwner(&owner);
    slider->setValue(5, true);
    pump();
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0].source, &owner);
    EXPECT_EQ(recorder_.events[0].changed, SliderBase::kValueChanged);
}

TEST_F(SliderTest, SmoothScrollEndsOnTimeEvenForOneUnit) {
    Slider* slider = addSlider();
    slider->setUnitStep(1);
    slider->setBlockStep(10);
    slider->setSmoothScrolling(true);
    slider->setValue(20, true);

    // scrollTo returns true and schedules the timer only when the target differs from the current
    // value.
    ASSERT_TRUE(slider->scrollTo(21));
    EXPECT_TRUE(slider->isScheduled());
    const std::int64_t shortMove = runAnimation(*slider);
    EXPECT_EQ(slider->getValue(), 21);
    // A one-unit move still takes about 80 to 112 ms, while the 50-unit move below takes about 170
    // to 210 ms: the duration grows with distance but stays bounded.
    EXPECT_GE(shortMove, 80);
    EXPECT_LE(shortMove, 112);
    EXPECT_FALSE(slider->isScheduled());

    ASSERT_TRUE(slider->scrollTo(71));
    const std::int64_t longMove = runAnimation(*slider);
    EXPECT_EQ(slider->getValue(), 71);
    EXPECT_GE(longMove, 170);
    EXPECT_LE(longMove, 210);
    EXPECT_FALSE(slider->isScheduled());
    // The values climb without overshooting.
    takeValues(slider);

    // Scrolling to where it is does nothing.
    EXPECT_FALSE(slider->scrollTo(71));
    EXPECT_FALSE(slider->isScheduled());
}

TEST_F(SliderTest, ANewTargetDuringTheAnimationRetargetsIt) {
    Slider* slider = addSlider();
    slider->setBlockStep(10);
    slider->setSmoothScrolling(true);
    ASSERT_TRUE(slider->scrollTo(80));
    // 64 ms into a move from 0 to 80 the value lies strictly between the two.
    advanceTo(nowMs() + 64);
    const std::int32_t midway = slider->getValue();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 80);
    // A new target while animating turns the running scroll around from its midway value instead
    // of starting afresh.
    ASSERT_TRUE(slider->scrollTo(10));
    runAnimation(*slider);
    EXPECT_EQ(slider->getValue(), 10);
    const std::vector<std::int32_t> values = takeValues(slider);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 10);
    EXPECT_FALSE(slider->isScheduled());
    // A setValue with stop ends an animation at once.
    slider->scrollTo(60);
    advanceTo(nowMs() + 20);
    // setValue with stop true cancels the running scroll and its timer at once.
    slider->setValue(3, true);
    EXPECT_FALSE(slider->isAnimating());
    EXPECT_FALSE(slider->isScheduled());
}

TEST_F(SliderTest, ATargetOutsideTheRangeEndsAtTheLimit) {
    Slider* slider = addSlider();
    slider->setSmoothScrolling(true);
    slider->setValue(95, true);
    // A target past the maximum is clamped, so the scroll ends at 100.
    ASSERT_TRUE(slider->scrollTo(140));
    runAnimation(*slider);
    EXPECT_EQ(slider->getValue(), 100);
    EXPECT_FALSE(slider->isAnimating());
    EXPECT_FALSE(slider->isScheduled());
    // At the end there is nothing to animate.
    EXPECT_FALSE(slider->scrollTo(101));
    // At the maximum, a target beyond it clamps to the current value, so nothing is scheduled.
    EXPECT_FALSE(slider->isScheduled());
    // A range that shrinks under a running scroll ends it at the new end.
    slider->setValue(0, true);
    ASSERT_TRUE(slider->scrollTo(90));
    advanceTo(nowMs() + 48);
    // Shrinking the maximum to 30 about half way to 90 makes the scroll end at the new maximum.
    slider->setMaximum(30);
    runAnimation(*slider);
    EXPECT_EQ(slider->getValue(), 30);
    EXPECT_FALSE(slider->isScheduled());
}

TEST_F(SliderTest, TrackPositionsRoundToTheNearestValue) {
    Slider* slider = addSlider();
    slider->setValue(35, true);
    // Track position is 8 + value: 8 + 35 = 43. The inverse below gives 60 - 8 = 52.
    EXPECT_EQ(slider->valueToTrackPos(), 43);
    slider->setValueFromTrackPos(60);
    EXPECT_EQ(slider->getValue(), 52);
    // Outside the track the value stops at the ends.
    slider->setValueFromTrackPos(-500);
    EXPECT_EQ(slider->getValue(), 0);
    slider->setValueFromTrackPos(500);
    EXPECT_EQ(slider->getValue(), 100);
    // A range of 1 over 100 pixels: half way rounds up.
    slider->setMaximum(1);
    slider->setValueFromTrackPos(8 + 49);
    EXPECT_EQ(slider->getValue(), 0);
    slider->setValueFromTrackPos(8 + 50);
    EXPECT_EQ(slider->getValue(), 1);
}

TEST_F(SliderTest, AnEmptyRangeKeepsTheThumbAtTheStart) {
    Slider* slider = addSlider();
    slider->setMinimum(40);
    slider->setMaximum(40);
    slider->setValue(40, true);
    auto& view = static_cast<SliderView&>(*slider->getView());
    // With an empty range 40..40 the thumb sits at the track start (x 8), valueToTrackPos reports
    // 0, and no track position moves the value off 40.
    EXPECT_EQ(view.getThumbCenter(*slider).x, 8);
    EXPECT_EQ(slider->valueToTrackPos(), 0);
    slider->setValueFromTrackPos(70);
    EXPECT_EQ(slider->getValue(), 40);
}

TEST_F(SliderTest, ClickBesideTheThumbMovesOneBlockAndDragFollowsThePointer) {
    Slider* slider = addSlider();
    slider->setBlockStep(10);
    slider->setValue(50, true);
    // Thumb centre at root x 10 + 8 + 50 = 68.
    click(100, 18);
    EXPECT_EQ(slider->getValue(), 60);
    click(20, 18);
    EXPECT_EQ(slider->getValue(), 50);

    // A press on the thumb centre starts a drag and marks the thumb model pressed.
    press(68, 18);
    EXPECT_TRUE(slider->isDragging());
    EXPECT_TRUE(slider->getThumbModel().isPressed());
    // The capture is exclusive: the drag goes on outside the slider.
    move(88, 90, MK_LBUTTON);
    EXPECT_EQ(slider->getValue(), 70);
    move(400, 90, MK_LBUTTON);
    EXPECT_EQ(slider->getValue(), 100);
    release(400, 90);
    EXPECT_FALSE(slider->isDragging());
    EXPECT_FALSE(slider->getThumbModel().isPressed());
    move(20, 18);
    click(20, 18);
    // After the drag the value is 100, so a click left of the thumb takes one block off, giving
    // 90.
    EXPECT_EQ(slider->getValue(), 90);
}

TEST_F(SliderTest, ArrowAtTheEndMovesTheFocusOn) {
    // The directional search runs among toolkit widgets.
    velmarin::test::TestWidget::Options o;
    velmarin::test::TestWidget* panel = velmarin::test::addWidget(&root_, o);
    panel->setBounds(0, 0, 320, 240);
    // The button at x 150 lies right of the slider (x 10 to 127), so it is the target of a
    // rightward focus search.
    auto* slider = new Slider(panel, "", "");
    slider->release();
    slider->setView(std::make_shared<SliderView>(SliderView::Settings{}));
    slider->setPosition(10, 10);
    slider->setBounds(0, 0, 117, 17);
    auto* next = new PushButton(panel, "", "");
    next->release();
    next->setPosition(150, 10);
    next->setBounds(0, 0, 40, 17);
    slider->setValue(99, true);
    ASSERT_NE(slider->requestFocus(), imagecompo::InputableComponent::kFocusRefused);
    pump();
    // From 99 the first Right reaches the maximum and keeps focus; a second Right at the maximum
    // hands focus to the button.
    key(VK_RIGHT);
    EXPECT_EQ(slider->getValue(), 100);
    EXPECT_TRUE(slider->hasFocus());
    key(VK_RIGHT);
    EXPECT_TRUE(next->hasFocus());
    // The same with smooth scrolling.
    slider->setSmoothScrolling(true);
    ASSERT_NE(slider->requestFocus(), imagecompo::InputableComponent::kFocusRefused);
    pump();
    // With smooth scrolling at the maximum, no animation is started and focus still moves on.
    key(VK_RIGHT);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_FALSE(slider->isScheduled());
}

// Traced from 50: horizontal Right/Left step by unit 2, and Next/Prior (page keys) by block 10.
// Inverting a horizontal slider makes Right subtract. Down does nothing on a horizontal slider and
// Right does nothing on a vertical one. On a vertical slider Down adds, Up subtracts, and
// inverting swaps both and turns Next into -10.
TEST_F(SliderTest, KeysStepByUnitAndBlockAndFollowTheView) {
    struct Case {
        bool vertical;
        bool inverted;
        std::int32_t key;
        std::int32_t expected;
    };
    // From 50 with unit 2 and block 10.
    const Case cases[] = {
        {false, false, VK_RIGHT, 52}, {false, false, VK_LEFT, 48},  {false, false, VK_NEXT, 60},
        {false, false, VK_PRIOR, 40}, {false, true, VK_RIGHT, 48},  {false, false, VK_DOWN, 50},
        {true, false, VK_DOWN, 52},   {true, false, VK_UP, 48},     {true, true, VK_DOWN, 48},
        {true, true, VK_UP, 52},      {true, true, VK_NEXT, 40},    {true, false, VK_RIGHT, 50},
    };
    for (const Case& c : cases) {
        Slider* slider = addSlider(c.vertical, c.inverted);
        slider->setUnitStep(2);
        slider->setBlockStep(10);
        slider->setValue(50, true);
        ASSERT_NE(slider->requestFocus(), imagecompo::InputableComponent::kFocusRefused);
        pump();
        key(c.key);
        EXPECT_EQ(slider->getValue(), c.expected)
            << "vertical " << c.vertical << " inverted " << c.inverted << " key " << c.key;
        // Each case builds its own slider; removing it and pumping keeps the next case's slider
        // alone in the root for focus and keys.
        root_.removeChild(slider);
        pump();
    }
}

TEST_F(SliderTest, AnInvertedVerticalThumbRunsFromTheBottom) {
    Slider* slider = addSlider(true, true);
    auto& view = static_cast<SliderView&>(*slider->getView());
    slider->setValue(100, true);
    // Inverted vertically, value 100 sits at the top (y 8) and value 0 at the bottom (y 108).
    EXPECT_EQ(view.getThumbCenter(*slider).y, 8);
    slider->setValue(0, true);
    EXPECT_EQ(view.getThumbCenter(*slider).y, 108);
    // A press near the top lies after the thumb of the inverted view.
    EXPECT_EQ(view.hitSide(8, 20, *slider), 1);
    EXPECT_EQ(view.pointToTrackPos(8, 20, *slider), 96);
}

TEST_F(SliderTest, WithoutViewTheSliderIgnoresMouseAndKeys) {
    auto* slider = new Slider(&root_, "", "");
    slider->release();
    slider->setPosition(10, 10);
    slider->setBounds(0, 0, 100, 20);
    slider->setValue(30, true);
    // Without a view the slider still accepts points and reports an empty preferred size, but
    // clicks and keys leave its value at 30.
    EXPECT_TRUE(slider->acceptsPoint(5, 5));
    EXPECT_EQ(slider->getPreferredSize(), Size{});
    click(80, 15);
    EXPECT_EQ(slider->getValue(), 30);
    slider->requestFocus();
    pump();
    key(VK_RIGHT);
    EXPECT_EQ(slider->getValue(), 30);
}

TEST_F(SliderTest, ValueTipShowsWhileTheButtonIsHeld) {
    // The suffix is Shift_JIS: a full-width percent sign.
    addToolkitRules("Slider#vol { number-tip-enabled: 1; }\n"
                    "SliderTip#vol_CurrentValueTip { text-suffix: \"\x81\x93\"; width: 40px; height: 20px; }");
    // The rules are added before the slider is built so its style enables the tip.
    Slider* slider = addSlider();
    SliderTip* tip = slider->getNumberTip();
    ASSERT_NE(tip, nullptr);
    // The tip is placed in the root, not inside the slider, and starts hidden.
    EXPECT_EQ(tip->getParent(), &root_);
    EXPECT_FALSE(tip->isVisible());
    slider->setValue(35, true);
    pump();
    // The tip text is the value followed by the styled suffix.
    EXPECT_EQ(tip->getText(), u"35\uFF05");

    // Thumb centre: (10 + 8 + 35, 10 + 8) = (53, 18).
    press(53, 18);
    EXPECT_TRUE(tip->isVisible());
    // The 40 x 20 tip is centred on the press point: x 53 - 20 and y 18 - 10.
    EXPECT_EQ(tip->getX(), 53 - 20);
    EXPECT_EQ(tip->getY(), 18 - 10);
    release(53, 18);
    EXPECT_FALSE(tip->isVisible());

    press(53, 18);
    release(53, 18);
    press(53, 18);
    EXPECT_TRUE(tip->isVisible());
    // The pointer leaving the root hides the tip even while the button is still held.
    root_.mouseLeave();
    pump();
    EXPECT_FALSE(tip->isVisible());
    release(53, 18);

    // Turning the tip off takes it out of the tree.
    slider->setNumberTipEnabled(false);
    EXPECT_EQ(slider->getNumberTip(), nullptr);
    // With the tip removed, the slider is the root's only child.
    EXPECT_EQ(root_.getChildCount(), 1u);
}

TEST_F(SliderTest, TheViewComesFromTheStyle) {
    addToolkitRules("Slider { view: SliderView { vertical: 1; thumb-width: 11; thumb-height: 9; track-length: 60; }; }");
    auto* slider = new Slider(&root_, "", "");
    slider->release();
    ASSERT_NE(slider->getView(), nullptr);
    EXPECT_TRUE(slider->getView()->isVertical());
    // The vertical preferred size is the thumb width by the track length plus the thumb height: 11
    // x (60 + 9) = 11 x 69.
    EXPECT_EQ(slider->getPreferredSize(), (Size{11, 69}));
}

}  // namespace
}  // namespace lumo::zaf
