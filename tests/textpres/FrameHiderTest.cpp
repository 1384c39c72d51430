// The counted frame hider and the system's hider over a list of components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/compo/Component.h"
#include "tests/textpres/DirtyParent.h"
#include "textpres/frames/FrameHider.h"
#include "textpres/frames/FrameHiderNotify.h"
#include "textpres/frames/TovFrameHider.h"

namespace {

using lumo::Rect;
using lumo::imagecompo::Component;
using velmarin::test::DirtyParent;

// Logs what the counting asks of a hider.
class LoggingHider final : public tov::FrameHider {
public:
    // List handling is stubbed out to refuse everything. Only the counting in the base class and
    // the doHide/doShow calls it makes are under test.
    bool addFrame(Component*) override { return false; }
    bool removeFrame(Component*) override { return false; }
    void completeNow() override {}
    std::vector<std::string> log;

protected:
    // The immediate flag is logged, so the test shows which call's flag reached the hider.
    void doHide(tov::FrameHiderNotify*, bool immediate) override { log.push_back(immediate ? "hide now" : "hide"); }
    void doShow(tov::FrameHiderNotify*, bool immediate) override { log.push_back(immediate ? "show now" : "show"); }
};

// Records each callback with the hider that made it, in order.
class NotifyLog final : public tov::FrameHiderNotify {
public:
    void onFramesHidden(tov::FrameHider* hider) override { calls.push_back({"hidden", hider}); }
    void onFramesShown(tov::FrameHider* hider) override { calls.push_back({"shown", hider}); }
    std::vector<std::pair<std::string, tov::FrameHider*>> calls;
};

// hide returns true only for the request that takes the count from 0 to 1, and release only for
// the one that brings it back to 0. The log holds just those two calls with their own flags: the
// first hide passed false ("hide") and the last release passed true ("show now").
TEST(FrameHider, OnlyTheFirstRequestHidesAndOnlyTheLastReleaseShows) {
    LoggingHider hider;
    EXPECT_TRUE(hider.hide(nullptr, false));
    EXPECT_FALSE(hider.hide(nullptr, true));
    EXPECT_TRUE(hider.isHidden());
    EXPECT_EQ(hider.getHideCount(), 2);
    EXPECT_FALSE(hider.release(nullptr, true));
    EXPECT_TRUE(hider.isHidden());
    EXPECT_TRUE(hider.release(nullptr, true));
    EXPECT_FALSE(hider.isHidden());
    EXPECT_EQ(hider.log, (std::vector<std::string>{"hide", "show now"}));
}

// An unmatched release must not leave the count below zero, where the next
// request would only count up to zero and never hide the frames.
TEST(FrameHider, AReleaseWithoutARequestChangesNothing) {
    LoggingHider hider;
    // A release at count zero returns false and leaves the count at 0.
    EXPECT_FALSE(hider.release(nullptr, false));
    EXPECT_EQ(hider.getHideCount(), 0);
    EXPECT_TRUE(hider.hide(nullptr, false));
    EXPECT_TRUE(hider.isHidden());
    EXPECT_TRUE(hider.release(nullptr, false));
    // After the matched release, a second one is unmatched again and must not reach doShow.
    EXPECT_FALSE(hider.release(nullptr, false));
    EXPECT_EQ(hider.log, (std::vector<std::string>{"hide", "show"}));
}

class TovFrameHiderTest : public testing::Test {
protected:
    // Both components are visible 10 x 10 squares at the origin, so a hide shows up as a change of
    // visibility.
    TovFrameHiderTest() {
        for (Component* c : {&a_, &b_}) {
            c->setBounds(0, 0, 10, 10);
            c->setVisible(true);
        }
    }
    Component a_;
    Component b_;
    tov::TovFrameHider hider_;
    NotifyLog notify_;
};

TEST_F(TovFrameHiderTest, ListsEachComponentOnce) {
    EXPECT_FALSE(hider_.addFrame(nullptr));
    EXPECT_TRUE(hider_.addFrame(&a_));
    EXPECT_FALSE(hider_.addFrame(&a_));
    EXPECT_TRUE(hider_.addFrame(&b_));
    EXPECT_EQ(hider_.getFrames(), (std::vector<Component*>{&a_, &b_}));
    EXPECT_TRUE(hider_.removeFrame(&a_));
    EXPECT_FALSE(hider_.removeFrame(&a_));
    EXPECT_FALSE(hider_.removeFrame(nullptr));
    EXPECT_EQ(hider_.getFrames(), (std::vector<Component*>{&b_}));
}

TEST_F(TovFrameHiderTest, HidesAndShowsEveryFrameAndTellsTheRequester) {
    hider_.addFrame(&a_);
    hider_.addFrame(&b_);
    // b_ is already hidden before the hide, yet the release makes it visible. Showing does not
    // restore each frame's earlier state.
    b_.setVisible(false);  // shown with the others all the same
    EXPECT_TRUE(hider_.hide(&notify_, false));
    EXPECT_FALSE(a_.isVisible());
    EXPECT_FALSE(b_.isVisible());
    EXPECT_TRUE(hider_.release(&notify_, false));
    EXPECT_TRUE(a_.isVisible());
    EXPECT_TRUE(b_.isVisible());
    using Call = std::pair<std::string, tov::FrameHider*>;
    // The requester hears once on hiding and once on showing, each time with the hider itself.
    EXPECT_EQ(notify_.calls, (std::vector<Call>{{"hidden", &hider_}, {"shown", &hider_}}));
}

// Only the calls that change the count from 0 or to 0 touch the frames. The middle hide and
// release neither notify notify_ nor undo the manual setVisible(true).
TEST_F(TovFrameHiderTest, CountedCallsTouchNeitherFramesNorRequester) {
    hider_.addFrame(&a_);
    EXPECT_TRUE(hider_.hide(nullptr, false));
    EXPECT_FALSE(hider_.hide(&notify_, false));
    a_.setVisible(true);
    EXPECT_FALSE(hider_.release(&notify_, false));
    EXPECT_TRUE(notify_.calls.empty());
    a_.setVisible(false);
    // The last release makes a_ visible again even though it was set hidden by hand just before.
    EXPECT_TRUE(hider_.release(nullptr, false));
    EXPECT_TRUE(a_.isVisible());
}

TEST_F(TovFrameHiderTest, AHiddenFrameRepaintsWhatItCoveredAndAnUnlistedOneStays) {
    DirtyParent parent;
    parent.setBounds(0, 0, 100, 100);
    parent.setVisible(true);
    parent.addChild(&a_);  // the parent's reference comes on top of ours
    a_.setPosition(20, 30);
    hider_.addFrame(&a_);
    hider_.addFrame(&b_);
    hider_.removeFrame(&b_);
    // Invalidations from adding and moving a_ are dropped, so only those caused by hiding are
    // compared.
    parent.dirty.clear();
    hider_.hide(nullptr, true);
    // The repainted rectangle is a_'s bounds in the parent's coordinates: position 20, 30 and size
    // 10 x 10.
    EXPECT_EQ(parent.dirty, (std::vector<Rect>{{20, 30, 10, 10}}));
    // b_ was removed from the list, so hiding leaves it visible.
    EXPECT_TRUE(b_.isVisible());
    // Drops the parent's reference to a_ before the parent goes out of scope.
    parent.removeChild(&a_);
}

}  // namespace
