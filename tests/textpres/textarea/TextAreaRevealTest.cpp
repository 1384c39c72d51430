// Revealing a text area: per-item waits, the message speed, the event at the
// end, stopping and resuming, clearing.

#include <cmath>

#include "tests/textpres/HistoryWalk.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::CharAtr;
using tov::textarealayer::TextAreaLayer;
using WaitChange = TextAreaLayer::WaitChange;

// The normal message speed multiplies by just above 1: 15 ms stays 15.
static_assert(tov::MessageSpeed::kNormalLevel == 13);

// Starting the reveal shows item 0 at once and sets the period to 15 ms, which is the default wait
// of 15 times the normal speed's factor, rounded. Each later item then needs one full period, so
// the fifth item appears at 60 ms.
TEST_F(TextAreaRevealTest, FiveCharactersShowOneAtOnceThenOnePerPeriod) {
    layer_->appendText(u"abcde");
    EXPECT_EQ(layer_->shownCount(), 0u);
    layer_->startReveal();
    EXPECT_EQ(layer_->shownCount(), 1u);
    EXPECT_TRUE(layer_->items()[0]->isShown());
    EXPECT_FALSE(layer_->items()[1]->isShown());
    EXPECT_EQ(layer_->revealing(), 1);
    EXPECT_EQ(layer_->revealPeriod(), 15);

    std::vector<std::uint32_t> shown = shownPerMs(*layer_, 60);
    // Expected count after `ms` milliseconds is 1 + ms / 15 in integer division. For example, 14
    // ms gives 1, 15 ms gives 2, 29 ms gives 2, and 60 ms gives 5, the last item.
    for (int ms = 1; ms <= 60; ++ms)
        EXPECT_EQ(shown[static_cast<std::size_t>(ms - 1)], 1u + static_cast<std::uint32_t>(ms / 15)) << ms;
    // Exactly one event follows the last item: it names this layer, has kind 0, and its count is
    // the number of items (5). Revealing and scheduling are both off by then.
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0].source, layer_.get());
    EXPECT_EQ(recorder_.events[0].kind, 0);
    EXPECT_EQ(recorder_.events[0].count, 5u);
    EXPECT_EQ(layer_->revealing(), 0);
    EXPECT_FALSE(layer_->isScheduled());
    // Nothing more happens afterwards.
    advanceMs(100);
    // Another 100 ms must not post a second event, so the finished reveal leaves no timer running.
    EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(TextAreaRevealTest, TheMessageSpeedScalesEveryWaitRoundingToTheNearest) {
    // Level 20 multiplies by 0: the whole text shows in the first tick.
    speed_->setLevel(20);
    layer_->appendText(u"abcde");
    layer_->startReveal();
    // With every wait scaled to 0, all five items show inside `startReveal` itself. The end event
    // is only queued there, so it arrives with the `pump` below.
    EXPECT_EQ(layer_->shownCount(), 5u);
    EXPECT_EQ(layer_->revealing(), 0);
    pump();
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0].count, 5u);

    // Level 19 multiplies by about 0.073: 6 ms becomes floor(0.94) = 0, 7 ms
    // floor(1.01) = 1.
    speed_->setLevel(19);
    const double factor = speed_->getFactor();
    // Rounding is floor(x + 0.5), that is, to the nearest with halves going up. These asserts pin
    // the loop's expected periods to the factor actually in use.
    ASSERT_EQ(std::floor(6 * factor + 0.5), 0.0);
    ASSERT_EQ(std::floor(7 * factor + 0.5), 1.0);
    // Each pair is a raw char wait and its expected scaled period. Period 0 shows all three items
    // in the first tick, while period 1 shows only item 0 and waits.
    for (const auto& [wait, period] : {std::pair{6, 0}, std::pair{7, 1}}) {
        layer_->clearCharacters();
        layer_->setCharWaitValue(wait);
        layer_->appendText(u"abc");
        layer_->startReveal();
        EXPECT_EQ(layer_->shownCount(), period == 0 ? 3u : 1u) << wait;
        EXPECT_EQ(layer_->revealPeriod(), period) << wait;
        // Stopping before the next `clearCharacters` means each pass starts with no reveal under
        // way.
        layer_->stopTimer();
    }

    // Without scaling the wait is taken as it is.
    layer_->clearCharacters();
    // With scaling off, the period is the raw wait (6), even though level 19 would turn it into 0.
    layer_->setSpeedScaling(false);
    layer_->setCharWaitValue(6);
    layer_->appendText(u"abc");
    layer_->startReveal();
    EXPECT_EQ(layer_->revealPeriod(), 6);
}

TEST_F(TextAreaRevealTest, AWaitChangeAppliesFromTheNextAppendedItem) {
    layer_->appendText(u"abc");
    layer_->setCharWait(40);
    layer_->appendText(u"de");
    // Each entry is {index of the first item it applies to, wait}. The initial 15 starts at 0, and
    // 40 starts at 3, where "de" begins.
    EXPECT_EQ(layer_->waitTable(), (std::vector<WaitChange>{{0, 15}, {3, 40}}));
    EXPECT_EQ(layer_->charWait(), 40);
    // `getCharWait` finds the table entry covering the item's index, so items 0–2 get 15 and items
    // 3–4 get 40.
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(layer_->getCharWait(i), i < 3 ? 15 : 40) << i;
    // A second change before any item replaces the last entry.
    layer_->setCharWait(25);
    layer_->setCharWait(30);
    // 25 never appears, because 30 replaces the entry at index 5 while no item follows it. That
    // entry governs nothing yet.
    EXPECT_EQ(layer_->waitTable(), (std::vector<WaitChange>{{0, 15}, {3, 40}, {5, 30}}));

    // The reveal keeps the waits of the time each item was appended.
    layer_->startReveal();
    // shown[k] is the count after k + 1 ms. Items 1 and 2 each come 15 ms after the previous one
    // (15 ms, 30 ms). Items 3 and 4 each come 40 ms later (70 ms, 110 ms), so each item waits its
    // own table wait.
    std::vector<std::uint32_t> shown = shownPerMs(*layer_, 15 + 15 + 40 + 40);
    EXPECT_EQ(shown[14], 2u);
    EXPECT_EQ(shown[29], 3u);
    EXPECT_EQ(shown[68], 3u);
    EXPECT_EQ(shown[69], 4u);
    EXPECT_EQ(shown[108], 4u);
    EXPECT_EQ(shown[109], 5u);
    EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(TextAreaRevealTest, ControlsAndTheIdeographicSpaceNeverWaitWhileImagesDo) {
    layer_->appendText(u"a");
    layer_->appendTab();
    layer_->appendLineBreak();
    layer_->appendText(u"\u3000");
    layer_->appendItem(layer_->makeInlineImage(kIcon, 0));
    layer_->appendText(u"b");
    // Tab, line feed and U+3000 get wait 0, while the image gets the ordinary 15 like a character.
    const std::int32_t expected[] = {15, 0, 0, 0, 15, 15};
    for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(layer_->getCharWait(i), expected[i]) << i;

    // "a", then the tab, line feed and ideographic space in the same tick; the
    // image after one period, "b" after the next.
    layer_->startReveal();
    // 4 is "a" plus the three zero-wait items that follow it in the same tick.
    EXPECT_EQ(layer_->shownCount(), 4u);
    advanceMs(15);
    EXPECT_EQ(layer_->shownCount(), 5u);
    advanceMs(15);
    EXPECT_EQ(layer_->shownCount(), 6u);
    EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(TextAreaRevealTest, StoppingPostsNothingAndStartingAgainContinues) {
    layer_->appendText(u"abcde");
    layer_->startReveal();
    advanceMs(15);
    EXPECT_EQ(layer_->shownCount(), 2u);
    // Stopping mid-reveal, after 2 items, clears the revealing flag, the period and the schedule,
    // and it posts no end event.
    layer_->stopTimer();
    EXPECT_EQ(layer_->revealing(), 0);
    EXPECT_EQ(layer_->revealPeriod(), 0);
    EXPECT_FALSE(layer_->isScheduled());
    advanceMs(100);
    EXPECT_EQ(layer_->shownCount(), 2u);
    EXPECT_TRUE(recorder_.events.empty());

    // A restart shows the next item immediately, just as the first start showed item 0.
    layer_->startReveal();
    EXPECT_EQ(layer_->shownCount(), 3u);
    // A second start while revealing changes nothing.
    layer_->startReveal();
    EXPECT_EQ(layer_->shownCount(), 3u);
    // 30 ms is two periods of 15, bringing items 4 and 5. The event's count is 5, all items, not
    // only the three shown since the restart.
    advanceMs(30);
    EXPECT_EQ(layer_->shownCount(), 5u);
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0].count, 5u);

    // Everything shown: no reveal starts and no event comes.
    layer_->startReveal();
    // Starting with every item already shown neither begins a reveal nor queues an event.
    EXPECT_EQ(layer_->revealing(), 0);
    pump();
    EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(TextAreaRevealTest, ANegativeWaitShowsAtOnceInsteadOfStalling) {
    layer_->setCharWait(-5);
    layer_->appendText(u"abc");
    layer_->startReveal();
    // A negative wait behaves like 0: every item shows in the first tick, and the end event is
    // still queued for the pump.
    EXPECT_EQ(layer_->shownCount(), 3u);
    pump();
    EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(TextAreaRevealTest, ListenersHearOnceEachAndNotAfterLeaving) {
    RevealRecorder second;
    RevealRecorder gone;
    // `recorder_` was already added by the fixture. The single event it gets below shows that a
    // duplicate add is ignored. Adding and removing nullptr must not disturb the list.
    layer_->addListener(&recorder_);
    layer_->addListener(nullptr);
    layer_->addListener(&second);
    layer_->addListener(&gone);
    layer_->removeListener(&gone);
    layer_->removeListener(nullptr);
    speed_->setLevel(20);
    layer_->appendText(u"ab");
    {
        RevealRecorder dropped;
        layer_->addListener(&dropped);
        layer_->startReveal();
        layer_->removeListener(&dropped);
        // Destroying a listener drops what was queued for it.
    }
    pump();
    // Each listener still registered hears the event once. `gone` hears nothing, because it left
    // before the reveal.
    EXPECT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(second.events.size(), 1u);
    EXPECT_TRUE(gone.events.empty());
}

TEST_F(TextAreaRevealTest, ShowingMarksItemsAndTheirRubyAndCollectsTheirArea) {
    const std::u16string bases[] = {u"AB"};
    const std::u16string rubies[] = {u"xy"};
    layer_->appendText(u"a");
    // One pair, "AB"/"xy", adds base items 1 and 2, and both carry the same ruby.
    layer_->appendRubyText(bases, rubies);
    // Emptying the pending dirty rectangle lets the check below see only what showing adds.
    layer_->pendingDirty() = lumo::Rect{};
    layer_->showCharactersUpTo(2);
    EXPECT_EQ(layer_->shownCount(), 2u);
    // Showing item 1 marks every character of its ruby as shown, even while item 2, which shares
    // that ruby, stays hidden.
    for (const auto& c : layer_->items()[1]->ruby->chars)
        EXPECT_TRUE(static_cast<tov::textarealayer::Inline*>(c.get())->isShown());
    EXPECT_FALSE(layer_->items()[2]->isShown());
    EXPECT_TRUE(layer_->pendingDirty().containsRect(layer_->items()[0]->getBounds()));
    // Going back shows nothing less; past the end is clamped.
    layer_->showCharactersUpTo(1);
    EXPECT_EQ(layer_->shownCount(), 2u);
    // 99 is clamped to the item count, 3.
    layer_->showCharactersUpTo(99);
    EXPECT_EQ(layer_->shownCount(), 3u);
}

TEST_F(TextAreaRevealTest, ClearingKeepsWaitAndAttributesButDropsTheTableAndTheReveal) {
    CharAtr atr = CharAtr::textDefault();
    atr.size = 24;
    layer_->setCharAtr(atr);
    layer_->appendText(u"abc");
    layer_->setCharWait(40);
    // The wait stack is filled directly, to check that clearing leaves it alone.
    layer_->waitStack().push_back(20);
    layer_->appendText(u"de");
    layer_->startReveal();
    // The record count is taken after the appends, so the check after clearing sees only what
    // `clearCharacters` writes.
    const std::size_t records = historytest::kinds(*history_).size();

    layer_->clearCharacters();
    EXPECT_TRUE(layer_->items().empty());
    EXPECT_EQ(layer_->shownCount(), 0u);
    EXPECT_EQ(layer_->revealing(), 0);
    EXPECT_FALSE(layer_->isScheduled());
    EXPECT_TRUE(layer_->waitTable().empty());
    // Clearing empties the wait table but keeps the current wait (40), the stack ({20}) and the
    // size-24 attributes for the next text.
    EXPECT_EQ(layer_->charWait(), 40);
    EXPECT_EQ(layer_->waitStack(), std::vector<std::int32_t>{20});
    EXPECT_EQ(layer_->charAtr()->size, 24);
    const auto kinds = historytest::kinds(*history_);
    // Clearing writes exactly one record, a page record.
    ASSERT_EQ(kinds.size(), records + 1);
    EXPECT_EQ(kinds.back(), tov::MessageHistoryBuffer::kPage);
    advanceMs(100);
    // The reveal stopped by clearing never reaches its end event.
    EXPECT_TRUE(recorder_.events.empty());

    // reset brings the reveal settings back too.
    layer_->setSpeedScaling(false);
    // `reset` goes further than clearing: wait back to 15, empty stack, and scaling back on.
    layer_->reset();
    EXPECT_EQ(layer_->charWait(), 15);
    EXPECT_TRUE(layer_->waitStack().empty());
    EXPECT_TRUE(layer_->speedScaling());
}

TEST_F(TextAreaRevealTest, ALayerDestroyedWhileRevealingLeavesNoTimerBehind) {
    auto layer = newLayer();
    layer->appendText(u"abc");
    layer->startReveal();
    EXPECT_TRUE(layer->isScheduled());
    layer.reset();
    // The layer is gone while still scheduled. Advancing the clock must then run no task on it;
    // reaching the end without a crash is the check.
    advanceMs(100);
}

}  // namespace
}  // namespace velmarin::test
