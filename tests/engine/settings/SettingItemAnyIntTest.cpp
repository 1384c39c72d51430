/*
 * Tests SettingItemAnyInt and its observer list. setValue takes only values in the item's range
 * and tells every observer on each accepted write, even when the value is the same, leaving no
 * change mark afterwards. The tests also pin how the choice, switch, linear and unknown types set
 * their range and texts. They check that resetToDefault runs the default through the same range
 * check, and that an observer may change the list while a notification is under way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/settings/SettingItemAnyInt.h"

namespace {

using tov::SettingItemAnyInt;
using tov::SettingItemObservable;
using tov::SettingItemObserver;

// Records the value of the item each time it is told, and may act on the
// item's observer list while being told.
class RecordingObserver final : public SettingItemObserver {
public:
    explicit RecordingObserver(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    // An object that is not a SettingItem logs -999; the action runs after logging, so it acts in
    // the middle of the notification.
    void onSettingItemChanged(SettingItemObservable* item) override {
        auto* setting = dynamic_cast<tov::SettingItem*>(item);
        log_.push_back(name_ + "=" + std::to_string(setting ? setting->getValue() : -999));
        if (action) action(item);
    }
    std::function<void(SettingItemObservable*)> action;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

SettingItemAnyInt linear(std::int32_t initial, std::int32_t min, std::int32_t max) {
    return SettingItemAnyInt(u"Lin", u"Linear", SettingItemAnyInt::kTypeIntLinear, initial, min, max, u"slow", u"fast");
}

class SettingItemAnyIntTest : public testing::Test {
protected:
    std::vector<std::string> log;
    RecordingObserver observer{log, "o"};
};

TEST_F(SettingItemAnyIntTest, OnlyValuesInsideTheRangeAreTakenAndEachIsTold) {
    // Expected: choices take 0..2; the switch type replaces its 20..30 range with 0..1; min above
    // max takes nothing; the unknown type 5 takes only 0 out of -1, 0 and 1.
    SettingItemAnyInt choice(u"Ch", u"Choice", SettingItemAnyInt::kTypeIntChoice, 1, {u"a", u"b", u"c"});
    SettingItemAnyInt inverted = linear(7, 10, 5);
    SettingItemAnyInt flag(u"Fl", u"Flag", SettingItemAnyInt::kTypeIntBool, 0, 20, 30, u"", u"");
    SettingItemAnyInt ranged = linear(0, -2, 3);
    SettingItemAnyInt unknown(u"Un", u"Unknown", 5, 0, -4, 4, u"", u"");
    const struct {
        SettingItemAnyInt* item;
        std::vector<std::int32_t> tried;
        std::vector<std::int32_t> taken;
    } cases[] = {
        {&choice, {-1, 0, 1, 2, 3}, {0, 1, 2}},
        {&inverted, {4, 5, 6, 7, 10, 11}, {}},
        {&flag, {-1, 0, 1, 2, 20}, {0, 1}},
        {&ranged, {-3, -2, 0, 3, 4}, {-2, 0, 3}},
        {&unknown, {-1, 0, 1}, {0}},
    };
    for (const auto& c : cases) {
        const std::int32_t initial = c.item->getValue();
        log.clear();
        c.item->addObserver(&observer);
        std::vector<std::string> expected;
        for (std::int32_t v : c.tried) c.item->setValue(v);
        for (std::int32_t v : c.taken) expected.push_back("o=" + std::to_string(v));
        EXPECT_EQ(log, expected) << c.item->getKey();
        // The value is unchanged when nothing was taken; otherwise it is the last value accepted.
        EXPECT_EQ(c.item->getValue(), c.taken.empty() ? initial : c.taken.back()) << c.item->getKey();
        // After the writes and their notices, no change mark remains.
        EXPECT_FALSE(c.item->hasChanged());
    }
    EXPECT_EQ(flag.getMin(), 0);
    EXPECT_EQ(flag.getMax(), 1);
    EXPECT_EQ(flag.getKind(), tov::SettingItem::kKindSwitch);
    EXPECT_EQ(inverted.getKind(), tov::SettingItem::kKindLinear);
}

TEST_F(SettingItemAnyIntTest, TheSameValueAgainIsToldAgain) {
    SettingItemAnyInt item = linear(2, 0, 5);
    item.addObserver(&observer);
    item.setValue(2);
    item.setValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"o=2", "o=2"}));
}

TEST_F(SettingItemAnyIntTest, ChoiceTextsAndCaptionsAreNeverNull) {
    SettingItemAnyInt choice(u"Ch", u"Choice", SettingItemAnyInt::kTypeIntChoice, 0, {u"a", u"b", u"c"});
    EXPECT_EQ(std::u16string(choice.getChoiceText(2)), u"c");
    // Indexes outside the three choices give an empty text instead of null.
    for (std::int32_t outside : {-1, 3, 1000}) {
        ASSERT_NE(choice.getChoiceText(outside), nullptr);
        EXPECT_EQ(std::u16string(choice.getChoiceText(outside)), u"");
    }
    EXPECT_EQ(std::u16string(choice.getMinCaption()), u"");
    EXPECT_EQ(choice.getMin(), 0);
    EXPECT_EQ(choice.getMax(), 2);

    SettingItemAnyInt lin = linear(0, 0, 9);
    ASSERT_NE(lin.getChoiceText(0), nullptr);
    EXPECT_EQ(std::u16string(lin.getChoiceText(0)), u"");
    EXPECT_EQ(std::u16string(lin.getMinCaption()), u"slow");
    EXPECT_EQ(std::u16string(lin.getMaxCaption()), u"fast");
    EXPECT_EQ(std::u16string(lin.getTitle()), u"Linear");
}

TEST_F(SettingItemAnyIntTest, ResetToDefaultGoesThroughTheRangeCheckAndTellsObservers) {
    SettingItemAnyInt item = linear(4, 0, 5);
    item.addObserver(&observer);
    // The default 1 is in range and the reset takes it; the later reset to 9 is refused, leaving 1
    // and giving no second notice.
    item.setDefaultValue(1);
    item.resetToDefault();
    item.setDefaultValue(9);
    item.resetToDefault();
    EXPECT_EQ(item.getValue(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"o=1"}));
}

TEST_F(SettingItemAnyIntTest, ObserversAreToldOnceEachWhileTheListChanges) {
    SettingItemAnyInt item = linear(0, 0, 5);
    RecordingObserver a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d"), late(log, "late");
    item.addObserver(&a);
    item.addObserver(&b);
    item.addObserver(&a);  // present once
    item.addObserver(&c);
    item.addObserver(&d);
    // a leaves while told, b removes d before its turn and adds a late one.
    a.action = [&](SettingItemObservable* o) { o->removeObserver(&a); };
    b.action = [&](SettingItemObservable* o) {
        o->removeObserver(&d);
        o->addObserver(&late);
    };
    item.setValue(3);
    // a is told before it leaves, d is skipped because b removes it first, and late, added during
    // the round, is still told in it.
    EXPECT_EQ(log, (std::vector<std::string>{"a=3", "b=3", "c=3", "late=3"}));

    log.clear();
    a.action = nullptr;
    b.action = nullptr;
    item.setValue(4);
    // a stays removed, and the duplicate add left no second entry.
    EXPECT_EQ(log, (std::vector<std::string>{"b=4", "c=4", "late=4"}));
}

TEST_F(SettingItemAnyIntTest, NotifyingIsForChangedItemsOnly) {
    SettingItemAnyInt item = linear(0, 0, 5);
    item.addObserver(&observer);
    // No write has been accepted yet, so there is nothing to tell.
    item.notifyObservers();
    item.setValue(8);  // refused: no change mark either
    item.notifyObservers();
    EXPECT_TRUE(log.empty());
    item.removeObserver(&observer);
    // With the observer removed, nothing is logged and the list is empty.
    item.setValue(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(item.observerCount(), 0u);
}

}  // namespace
