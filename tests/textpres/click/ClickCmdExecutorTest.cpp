// The click wait over a decoder stepped by hand and an input root driven like
// the screen drives it: presses in the bubbling pass, "Basic.Enter" through
// the current bindings, pause, fast forward and its timed wait, the hooks,
// skip and abort, the settings commands and the saved game.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "layers/manager/LayerManager.h"
#include "platform/core/WinDefs.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/textpres/InputRootHelpers.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/click/ClickCmdHook.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/waitmark/TextWaitMarkManager.h"
#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {
namespace {

using tov::ClickCmdExecutor;
using tov::TextWaitMarkSettings;
using Bytes = std::vector<std::uint8_t>;
// The routed list for left-button presses. The button's listener, the extra listener in the first
// test and listensAtRoot all use it, so they watch the same list the executor joins.
constexpr auto kPresses = lumo::imagecompo::kMouseLeftButtonDownList;

// Writes down what the executor tells it; may end the wait as it begins.
class HookLog : public tov::ClickCmdHook {
public:
    // The log is held by reference and must outlive the hook. Hooks in one test share a log, so
    // their order shows, and each entry starts with the hook's name.
    explicit HookLog(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onWaitStart() override {
        log_.push_back(name_ + " start");
        // Ends the wait from inside its own start notice; the last hook test expects the log to
        // hold only this hook's start and end.
        if (endOnStart) endOnStart->endWait(true);
    }
    void onWaitEnd() override { log_.push_back(name_ + " end"); }

    // Null leaves the hook only recording.
    ClickCmdExecutor* endOnStart = nullptr;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// A component that keeps every left press for itself, as a button does.
class PressTaker : public lumo::imagecompo::RoutedMouseEventListener {
public:
    // Marks the press handled so it stops here in the bubbling pass; a press at (110, 110) lands
    // on the button and must not end the wait.
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override {
        ++presses;
        args.handled = true;
    }
    int presses = 0;
};

// A frame of the fixture's "dot" picture, then 'A', the click wait, 'B'.
CodeStream clickBetweenTexts() {
    CodeStream code;
    // Key 1 adds one frame showing kDot with the default length, so the wait has a mark to show.
    code.command(ClickCmdExecutor::kSetFrames).intOperand(1, kDot).end();
    // A click wait between two text units: 'A' is seen before the wait and 'B' only after it ends.
    code.unit('A').command(ClickCmdExecutor::kWaitClick).end().unit('B').unit(26);
    return code;
}

class ClickCmdTest : public TextAreaRevealTest {
protected:
    ClickCmdTest() {
        // The text area layer must exist before waitMarks_ can place marks on it.
        layers_.addLayer(tov::LayerManager::kTextAreaId, true, layer_);
        selector_.reset();
        taker_ = addNew<Node>(root_, 100, 100, lumo::Rect{0, 0, 50, 50}, "button");
        // The button listens in the same press list as the executor, but lower in the tree, so it
        // hears each press first.
        taker_->addRoutedMouseListener(kPresses, &takerListener_);
        prepareInputRoot(root_);
        // Fast forward may run through any text.
        execSpeed_.setAlways(true);
    }
    // The executor goes first, then the world and the layers. This tears down in a fixed order
    // rather than the reverse of declaration.
    ~ClickCmdTest() override {
        click_.reset();
        world_.reset();
        layers_.clear();
        // The Enter test replaces the process-wide current bindings; restoring the defaults keeps
        // that from reaching later tests.
        lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
    }

    void run(const CodeStream& code) {
        // Cleared so visited() shows only this run's text.
        text_.texts.clear();
        // Each run builds a new world and drops the decoder of the previous run; the executor
        // itself is kept across runs.
        world_ = std::make_unique<ExecutorWorld>(code.bytes);
        world_->run({click_.get(), &text_});
    }
    // Lets the clock run, delivers the queued events and steps the decoder.
    void settle(std::uint64_t ms = 0) {
        // The clock moves before the decoder is stepped, so a timer due within ms fires first. In
        // the timed-wait test, settle(119) leaves the wait open and settle(1) ends it at 120.
        advanceMs(ms);
        drainDecoder(*world_->decoder, *world_->timer);
    }
    void press(std::int32_t x, std::int32_t y) {
        // A full left click: the button flag on the press, none on the release.
        root_.leftDown(x, y, MK_LBUTTON, false);
        root_.leftUp(x, y, 0);
        settle();
    }
    // True when the key was taken while routed.
    bool key(std::int32_t code) {
        // The executor takes every key only while it is in the root's key list. Afterwards, or
        // while paused, routeKey returns false.
        const bool handled = routeKey(root_, code);
        settle();
        return handled;
    }
    std::u16string visited() const {
        return text_.allText();
    }
    // The decoder still sits on the wait command; this holds for the timed wait as well as the
    // click wait.
    bool waiting() const { return world_->decoder->runningCode() == ClickCmdExecutor::kWaitClick; }
    // Requires exactly one mark, not just the manager being shown.
    bool marksShown() const { return waitMarks_.isShown() && waitMarks_.marks().size() == 1; }
    // Whether the executor is in the root's press and key lists.
    bool listensAtRoot() const {
        bool press = false;
        bool key = false;
        // Walks each list by index until the getter returns null.
        for (std::size_t i = 0; auto* l = root_.getRoutedMouseListener(kPresses, i); ++i) press |= l == click_.get();
        for (std::size_t i = 0; auto* l = root_.getKeyListener(i); ++i) key |= l == click_.get();
        // The executor must join and leave both lists together; a mismatch fails the test even
        // when both are false.
        EXPECT_EQ(press, key);
        return press && key;
    }
    // The wait ran to its end: the scenario went on and nothing is left over.
    void expectEnded(const char* label) {
        // "AB" means the decoder went past the wait to 'B'.
        EXPECT_EQ(visited(), u"AB") << label;
        EXPECT_FALSE(waiting()) << label;
        EXPECT_EQ(click_->waitState(), ClickCmdExecutor::kIdle) << label;
        EXPECT_FALSE(waitMarks_.isShown()) << label;
        EXPECT_FALSE(listensAtRoot()) << label;
        // No timer is left pending, such as the one of a timed wait.
        EXPECT_FALSE(click_->isScheduled()) << label;
    }
    void expectClickWait(const char* label) {
        // Only 'A' was seen: the decoder stopped at the wait.
        EXPECT_EQ(visited(), u"A") << label;
        EXPECT_TRUE(waiting()) << label;
        EXPECT_EQ(click_->waitState(), ClickCmdExecutor::kClickWait) << label;
        EXPECT_TRUE(marksShown()) << label;
        EXPECT_TRUE(listensAtRoot()) << label;
    }

    tov::LayerManager layers_;
    tov::TextAreaLayerSelector selector_{layers_};
    // Members are built in declaration order, so the read marks exist before execSpeed_ and
    // reader_ before both.
    tov::CpmCheckList readMarks_{reader_};
    tov::ExecSpeed execSpeed_{readMarks_};
    tov::TextWaitMarkManager waitMarks_{reader_, layers_, selector_};
    std::shared_ptr<FakeScreen2D> screen_ = std::make_shared<FakeScreen2D>(640, 480);
    lumo::imagecompo::ScreenInputComponent root_{screen_};
    Node* taker_ = nullptr;
    PressTaker takerListener_;
    // Declared after everything it is given, so those exist when it is built.
    std::unique_ptr<ClickCmdExecutor> click_ =
        std::make_unique<ClickCmdExecutor>(reader_, &root_, &execSpeed_, &waitMarks_);
    MockCodeCmdExecutor text_{{-1}};
    // Null until the first run.
    std::unique_ptr<ExecutorWorld> world_;
};

TEST_F(ClickCmdTest, ALeftPressEndsTheWaitUnlessAComponentUnderThePointerTookIt) {
    run(clickBetweenTexts());
    expectClickWait("begun");

    // Other buttons, and a press the button under the pointer handled.
    root_.rightDown(10, 10, MK_RBUTTON, false);
    root_.rightUp(10, 10, 0);
    press(110, 110);
    EXPECT_EQ(takerListener_.presses, 1);
    expectClickWait("press on the button");

    // A listener of the root's bubbling pass after the executor does not
    // hear the press that ended the wait, but hears the next one.
    PressTaker later;
    // Added after the executor, so it comes later in the root's pass.
    root_.addRoutedMouseListener(kPresses, &later);
    press(10, 10);
    expectEnded("press beside it");
    EXPECT_EQ(later.presses, 0);
    // The executor left the list when the wait ended, so this press reaches the later listener and
    // the text stays "AB".
    press(20, 20);
    EXPECT_EQ(later.presses, 1);
    EXPECT_EQ(visited(), u"AB");
    // Taken out before the local listener goes out of scope.
    root_.removeRoutedMouseListener(kPresses, &later);
}

TEST_F(ClickCmdTest, TheKeyBoundToEnterEndsTheWaitAndARebindingCountsAtOnce) {
    run(clickBetweenTexts());
    // Every key is taken while the wait listens; only Enter ends it.
    EXPECT_TRUE(key('Z'));
    expectClickWait("another key");
    EXPECT_TRUE(key(VK_RETURN));
    expectEnded("Enter");
    // With the wait over, the executor no longer takes Enter.
    EXPECT_FALSE(key(VK_RETURN));

    lumo::zaf::KeyBindings rebound = lumo::zaf::KeyBindings::getCurrent();
    // Removes every stroke bound to "Basic.Enter" so only the new binding is left.
    for (const auto& [name, stroke] : lumo::zaf::KeyBindings::getCurrent().getAllBindings())
        if (name == u"Basic.Enter") rebound.removeBinding(name, stroke);
    ASSERT_TRUE(rebound.addBinding(u"Basic.Enter", lumo::zaf::KeyStroke{'X', 0, true}));
    lumo::zaf::KeyBindings::setCurrent(rebound);
    // The same executor is used; it reads the current bindings when a key arrives.
    run(clickBetweenTexts());
    key(VK_RETURN);
    expectClickWait("the old key");
    key('X');
    expectEnded("the new key");
}

TEST_F(ClickCmdTest, WhilePausedPressesAndKeysChangeNothing) {
    run(clickBetweenTexts());
    // Pausing through the decoder reaches the executor.
    world_->decoder->onPause({});
    ASSERT_TRUE(click_->isPaused());
    press(10, 10);
    // While paused, the key is not even taken.
    EXPECT_FALSE(key(VK_RETURN));
    expectClickWait("paused");

    world_->decoder->onResume({});
    EXPECT_FALSE(click_->isPaused());
    press(10, 10);
    expectEnded("after resume");
}

TEST_F(ClickCmdTest, SkipAndAbortEndTheWait) {
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort);
        run(clickBetweenTexts());
        if (abort) click_->abort();
        else click_->skip();
        // Steps the decoder past the ended wait so 'B' is reached.
        settle();
        expectEnded("ended");
        // Idle, they do nothing.
        click_->skip();
        click_->abort();
        // Pause on an idle executor does not set the paused flag.
        click_->pause();
        EXPECT_FALSE(click_->isPaused());
    }
}

TEST_F(ClickCmdTest, FastForwardWithoutAClickWaitGoesOnAtOnceWithoutMarks) {
    std::vector<std::string> log;
    HookLog hook(log, "hook");
    click_->addClickHook(&hook);
    execSpeed_.startFastest();
    // Confirms fast forward is on, so this run really tests the no-wait path.
    ASSERT_NE(execSpeed_.getMode(), tov::ExecSpeed::kOff);
    run(clickBetweenTexts());
    expectEnded("no wait");
    // No wait ran, so the hooks were never told.
    EXPECT_TRUE(log.empty());
}

TEST_F(ClickCmdTest, FastForwardWaitsItsTimeWithoutMarksAndTheTimerEndsIt) {
    std::vector<std::string> log;
    HookLog hook(log, "hook");
    click_->addClickHook(&hook);
    // A timed wait of 120 ms, traced by settle(119) then settle(1) below.
    execSpeed_.start(120);
    run(clickBetweenTexts());
    EXPECT_EQ(click_->waitState(), ClickCmdExecutor::kTimedWait);
    // The timed wait shows no marks, yet listens at the root so a press can end it early.
    EXPECT_FALSE(waitMarks_.isShown());
    EXPECT_TRUE(listensAtRoot());
    // Pause holds clicks, not the timer.
    click_->pause();
    press(10, 10);
    settle(119);
    EXPECT_TRUE(waiting());
    settle(1);
    expectEnded("timer");
    // Hooks are not told of a timed wait.
    EXPECT_TRUE(log.empty());

    // A press ends it sooner.
    run(clickBetweenTexts());
    press(10, 10);
    expectEnded("press");
}

TEST_F(ClickCmdTest, StoppingFastForwardDuringTheTimedWaitLeavesAClickWaitWithMarks) {
    std::vector<std::string> log;
    HookLog hook(log, "hook");
    click_->addClickHook(&hook);
    execSpeed_.start(500);
    run(clickBetweenTexts());
    ASSERT_EQ(click_->waitState(), ClickCmdExecutor::kTimedWait);
    settle(100);
    // Stopping during the timed wait turns it into a click wait. The hooks hear their start only
    // now.
    execSpeed_.stop();
    settle();
    expectClickWait("after the stop");
    // The timer is dropped, so the later settle(1000) changes nothing.
    EXPECT_FALSE(click_->isScheduled());
    EXPECT_EQ(log, (std::vector<std::string>{"hook start"}));
    settle(1000);
    expectClickWait("the old time ran out");
    press(10, 10);
    expectEnded("press");
    EXPECT_EQ(log, (std::vector<std::string>{"hook start", "hook end"}));
}

TEST_F(ClickCmdTest, HooksAreToldInOrderAndOneMayEndTheWaitAsItBegins) {
    std::vector<std::string> log;
    HookLog first(log, "first");
    HookLog second(log, "second");
    click_->addClickHook(&first);
    click_->addClickHook(&second);
    // Adding the same hook twice leaves it once in the list, as the log shows.
    click_->addClickHook(&first);
    run(clickBetweenTexts());
    press(10, 10);
    // Starts and ends are told in the order the hooks were added.
    EXPECT_EQ(log, (std::vector<std::string>{"first start", "second start", "first end", "second end"}));

    log.clear();
    click_->removeClickHook(&second);
    first.endOnStart = click_.get();
    run(clickBetweenTexts());
    // Steps the decoder past the wait the hook ended.
    settle();
    expectEnded("ended by the hook");
    EXPECT_EQ(log, (std::vector<std::string>{"first start", "first end"}));
}

// ---- The settings commands ----

class ClickSettingsTest : public ClickCmdTest {
protected:
    // Returns a reference to the executor's live settings, which the next command changes. Callers
    // copy it when they need an earlier value.
    const TextWaitMarkSettings& runCommand(std::int32_t command,
                                           const std::vector<std::pair<std::uint8_t, std::int32_t>>& operands) {
        CodeStream code;
        code.command(static_cast<std::uint16_t>(command));
        for (const auto& [key, value] : operands) code.intOperand(key, value);
        code.end().unit(26);
        run(code);
        // A settings command never leaves the decoder on a wait.
        EXPECT_FALSE(waiting());
        return click_->waitMarkSettings();
    }
};

TEST_F(ClickSettingsTest, FramesTakeTheLengthNamedBeforeThem) {
    using Frames = std::vector<TextWaitMarkSettings::Frame>;
    // Traced: {1,3} gives frame 3 at the default 500. {0,100} sets the length for later frames,
    // giving {4,100}. Key 7 is ignored, and {1,5} gives {5,100}.
    EXPECT_EQ(runCommand(0x61, {{1, 3}, {0, 100}, {1, 4}, {7, 9}, {1, 5}}).frames,
              (Frames{{3, 500}, {4, 100}, {5, 100}}));
    // Each command starts a new list.
    EXPECT_EQ(runCommand(0x61, {{1, 6}}).frames, (Frames{{6, 500}}));
    // A length with no frame leaves the list empty.
    EXPECT_TRUE(runCommand(0x61, {{0, 40}}).frames.empty());
}

TEST_F(ClickSettingsTest, PlacementIsStoredOnlyForForms0And1) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::uint8_t, std::int32_t>> operands;
        bool fixed;
        std::int32_t values[6];
    };
    const Case cases[] = {
        {"fixed point", {{0, 0}, {1, 10}, {2, 20}, {3, 4}, {4, 3}, {5, -5}, {6, 7}}, true, {10, 20, 4, 3, -5, 7}},
        {"defaults", {{0, 1}}, false, {0, 0, 2, 0, 0, 0}},
        {"choices out of range keep the default", {{0, 1}, {3, 5}, {4, 4}}, false, {0, 0, 2, 0, 0, 0}},
        {"or the value before", {{3, 1}, {3, -1}, {4, 2}, {4, 9}, {0, 1}}, false, {0, 0, 1, 2, 0, 0}},
    };
    // Each case starts from defaults: values of the fixed case do not reach the next ones.
    for (const Case& c : cases) {
        const TextWaitMarkSettings& s = runCommand(0x62, c.operands);
        EXPECT_EQ(s.fixedPosition, c.fixed) << c.label;
        EXPECT_EQ((std::vector<std::int32_t>{s.x, s.y, s.rowChoice, s.placeChoice, s.crossOffset, s.alongOffset}),
                  std::vector<std::int32_t>(c.values, c.values + 6))
            << c.label;
    }
    // Copied, since runCommand's result is live.
    const TextWaitMarkSettings before = click_->waitMarkSettings();
    // Without key 0, or with a form other than 0 and 1, nothing is stored.
    EXPECT_EQ(runCommand(0x62, {{1, 99}, {3, 0}}), before);
    EXPECT_EQ(runCommand(0x62, {{0, 2}, {1, 99}, {3, 0}}), before);
}

TEST_F(ClickSettingsTest, TargetsReplaceTheListKeepingTheFirst256) {
    std::vector<std::pair<std::uint8_t, std::int32_t>> operands = {{0, 1}, {1, 0}};
    // 300 ids from 0 to 299; only 0 through 255 are kept.
    for (std::int32_t id = 0; id < 300; ++id) operands.push_back({2, id});
    const TextWaitMarkSettings& s = runCommand(0x63, operands);
    EXPECT_TRUE(s.allTextAreas);
    EXPECT_FALSE(s.selectedTextArea);
    ASSERT_EQ(s.layerIds.size(), 256u);
    EXPECT_EQ(s.layerIds.front(), 0);
    EXPECT_EQ(s.layerIds.back(), 255);

    // With no operands the flags go back to areas not all but selected, and the list empties.
    const TextWaitMarkSettings& cleared = runCommand(0x63, {});
    EXPECT_FALSE(cleared.allTextAreas);
    EXPECT_TRUE(cleared.selectedTextArea);
    EXPECT_TRUE(cleared.layerIds.empty());
}

// ---- The saved game ----

class ClickSaveTest : public ClickCmdTest {
protected:
    // Saves the game during the click wait of clickBetweenTexts with other
    // settings than the defaults.
    void saveDuringTheWait() {
        run(clickBetweenTexts());
        CodeStream placement;
        placement.command(ClickCmdExecutor::kSetPlacement).intOperand(0, 0).intOperand(1, 10).end();
        ASSERT_TRUE(waiting());
        // The decoder is saved while it sits on the wait.
        savedDecoder_ = saveOf(*world_->decoder);
        // The settings are saved as their own holder.
        click_->endWait(true);
        // Run after the decoder's save, so the settings record holds form 0 with x 10 while the
        // decoder record holds the wait.
        run(placement);
        savedSettings_ = saveOf(*click_);
    }
    // Loads into a new game of the same scenario, holders in their order:
    // every reset, every load, every afterLoad.
    void load() {
        // A new executor, so nothing reaches the loaded game from memory.
        click_ = std::make_unique<ClickCmdExecutor>(reader_, &root_, &execSpeed_, &waitMarks_);
        // 'A' was shown before the save, so expectClickWait's check of "A" holds after loading.
        text_.texts = {u"A"};
        world_ = std::make_unique<ExecutorWorld>(clickBetweenTexts().bytes);
        // Replaces the world's decoder with one that is never run, so the scenario starts only
        // through the load.
        world_->decoder = std::make_unique<tov::Decoder>(world_->variables.get(), &world_->natives,
                                                         world_->reader.get(), world_->timer);
        world_->decoder->addExecutor(click_.get());
        world_->decoder->addExecutor(&text_);
        world_->decoder->start();
        world_->decoder->reset();
        click_->reset();
        ASSERT_TRUE(loadInto(*world_->decoder, savedDecoder_));
        ASSERT_TRUE(loadInto(*click_, savedSettings_));
        ASSERT_TRUE(world_->decoder->afterLoad());
        ASSERT_TRUE(click_->afterLoad());
    }

    Bytes savedDecoder_;
    Bytes savedSettings_;
};

TEST_F(ClickSaveTest, ASavedClickWaitLoadsAsAClickWaitWithTheSavedSettings) {
    saveDuringTheWait();
    const TextWaitMarkSettings saved = click_->waitMarkSettings();
    load();
    EXPECT_EQ(click_->waitMarkSettings(), saved);
    EXPECT_TRUE(click_->waitMarkSettings().fixedPosition);
    EXPECT_EQ(click_->waitMarkSettings().x, 10);
    expectClickWait("loaded");
    press(10, 10);
    expectEnded("press");
}

TEST_F(ClickSaveTest, FastForwardAtLoadMakesItATimedWaitOrNone) {
    saveDuringTheWait();
    execSpeed_.start(200);
    load();
    EXPECT_EQ(click_->waitState(), ClickCmdExecutor::kTimedWait);
    // The loaded wait still keeps the decoder on the wait command.
    EXPECT_TRUE(waiting());
    settle(200);
    expectEnded("timer");

    execSpeed_.stop();
    execSpeed_.startFastest();
    load();
    // With the fastest speed the loaded wait does not wait at all; stepping reaches 'B'.
    settle();
    expectEnded("no wait at all");
}

TEST_F(ClickSaveTest, ResetGoesBackToTheDefaultSettings) {
    saveDuringTheWait();
    ASSERT_NE(click_->waitMarkSettings(), TextWaitMarkSettings());
    // Reset reports success and drops the placement set before the save.
    EXPECT_TRUE(click_->reset());
    EXPECT_EQ(click_->waitMarkSettings(), TextWaitMarkSettings());
    // The open command's record is empty.
    run(clickBetweenTexts());
    lumo::io::ByteArrayOutputStream open;
    // The open command's own record is empty, unlike the settings holder's saved record.
    click_->saveState(open);
    EXPECT_EQ(open.size(), 0u);
}

TEST_F(ClickSaveTest, DamagedSettingsRecordsThrowAndKeepTheSettings) {
    saveDuringTheWait();
    const Bytes good = savedSettings_;
    const TextWaitMarkSettings kept = click_->waitMarkSettings();
    // Every shorter prefix, including the empty one, must throw.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_THROW(loadInto(*click_, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))),
                     lumo::io::IOFormatException)
            << cut;
    }
    Bytes foreign = good;
    // A record changed in its first byte must throw too.
    foreign[0] ^= 0x20;
    EXPECT_THROW(loadInto(*click_, foreign), lumo::io::IOFormatException);
    // None of the failed loads changed the settings.
    EXPECT_EQ(click_->waitMarkSettings(), kept);

    // Loads many changed copies of the good record through the shared helper.
    loadMutatedRecords(*click_, good, 67, 10000);
}

}  // namespace
}  // namespace velmarin::test
