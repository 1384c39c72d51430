// Choices over a decoder stepped by hand: adding them to the selected text
// area, highlighting by keys and the pointer, taking one with its three
// flows and its action, fast forward, pause, skip and abort, and the saved
// game with damaged records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/DecoderCmdExecutor.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "layers/manager/LayerManager.h"
#include "platform/core/WinDefs.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/decoder/PauseListener.h"
#include "scenario/vm/ExecutionContext.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/textpres/InputRootHelpers.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/choice/SelectCmdExecutor.h"
#include "textpres/textarea/Character.h"
#include "textpres/textarea/InlineRange.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/waitmark/TextWaitMarkManager.h"
#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {
namespace {

using tov::SelectCmdExecutor;
using Bytes = std::vector<std::uint8_t>;
// Key codes routed through the screen input root; key() reports whether the select executor took
// each one.
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kLeft = 37;
constexpr std::int32_t kUp = 38;
constexpr std::int32_t kRight = 39;
constexpr std::int32_t kDown = 40;

// The strings the scenario's natives push: operand "CALL_NATIVE 3, i".
const std::vector<std::u16string> kStrings = {u"Yes", u"No"};
// text(0) yields the operand for "Yes" and text(1) the one for "No", indexing kStrings.
std::string text(int i) { return "CALL_NATIVE 3, " + std::to_string(i); }
// The target operand of a choice: it pushes a code position, which the chosen flow then jumps to,
// calls or pushes.
std::string target(std::int32_t position) { return "PUSH_CODE " + std::to_string(position); }

// Two choices, "Yes" to A and "No" to B, then the wait with its flow
// operand (key 1 or 2, none for -1). Behind the wait 'X' and a return;
// at A 'A' and a return; at B 'B'.
CodeStream twoChoices(int flowKey, const std::string& actionOfYes = {}) {
    // On the first pass a and b are still 0, and here() records where 'A' and 'B' land. The second
    // pass rebuilds the stream with those positions, so each choice's PUSH_CODE names its segment.
    std::int32_t a = 0;
    std::int32_t b = 0;
    CodeStream code;
    for (int pass = 0; pass < 2; ++pass) {
        code = CodeStream();
        code.command(SelectCmdExecutor::kAddChoice).operand(1, text(0)).operand(2, target(a));
        // The action operand goes on "Yes" only, so "No" keeps no action.
        if (!actionOfYes.empty()) code.operand(3, actionOfYes);
        code.end();
        code.command(SelectCmdExecutor::kAddChoice).operand(1, text(1)).operand(2, target(b)).end();
        code.command(SelectCmdExecutor::kWaitChoice);
        // The flow is chosen by which operand key carries the value 1. The cases below show key 1
        // giving push-target, key 2 giving call and no operand giving jump.
        if (flowKey >= 0) code.intOperand(static_cast<std::uint8_t>(flowKey), 1);
        code.end();
        // 'X' sits right behind the wait, so any flow that goes on behind it shows an X in
        // visited().
        code.unit('X').command(tov::DecoderCmdExecutor::kReturn).end().unit(26);
        // Position of the 'A' segment, which ends in a return so a call comes back behind the
        // wait.
        a = code.here();
        code.unit('A').command(tov::DecoderCmdExecutor::kReturn).end().unit(26);
        b = code.here();
        // 'B' has no return, so reaching it ends the visited text.
        code.unit('B').unit(26);
    }
    // The stream from the second pass, whose targets point at the right segments.
    return code;
}

// Each test runs the select executor over the base fixture's text area layer, which is registered
// under the text area id and selected.
class SelectCmdTest : public TextAreaRevealTest {
protected:
    SelectCmdTest() {
        layers_.addLayer(tov::LayerManager::kTextAreaId, true, layer_);
        selector_.select(tov::LayerManager::kTextAreaId);
        prepareInputRoot(root_);
        execSpeed_.setAlways(true);
    }
    // select_ goes first because it was built on world_'s reader. The key bindings are reset so
    // the next test starts from the defaults.
    ~SelectCmdTest() override {
        select_.reset();
        world_.reset();
        layers_.clear();
        lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
    }

    // select_ is dropped before world_ is replaced because it holds a reference to the old world's
    // reader. The mock's texts are cleared so visited() shows only this run.
    void makeWorld(const CodeStream& code) {
        text_.texts.clear();
        select_.reset();
        world_ = std::make_unique<ExecutorWorld>(code.bytes, kStrings);
        select_ = std::make_unique<SelectCmdExecutor>(*world_->reader, selector_, layers_, &root_, &execSpeed_,
                                                      &waitMarks_);
    }
    void run(const CodeStream& code) {
        makeWorld(code);
        // Runs the scenario with the three executors: choices, the text mock and the decoder's own
        // commands.
        world_->run({select_.get(), &text_, &decoderCommands_});
    }
    // Delivers the queued events and steps the decoder.
    void settle() {
        pump();
        drainDecoder(*world_->decoder, *world_->timer);
    }
    // True when the key was taken while routed.
    bool key(std::int32_t code) {
        // The handled flag is read before settle(), so it reflects the routing itself and not what
        // the decoder did afterwards.
        const bool handled = routeKey(root_, code);
        settle();
        return handled;
    }
    std::u16string visited() const {
        return text_.allText();
    }
    // A choice is pending exactly while the decoder's running code is the wait command.
    bool waiting() const { return world_->decoder->runningCode() == SelectCmdExecutor::kWaitChoice; }
    bool listensForKeys() const {
        bool found = false;
        // Walks the root's key listeners until getKeyListener returns null, and notes whether the
        // select executor is among them.
        for (std::size_t i = 0; auto* l = root_.getKeyListener(i); ++i) found |= l == select_.get();
        return found;
    }
    // A routed event on the text area at a point of its own coordinates.
    lumo::imagecompo::RoutedMouseEventArgs mouseAt(lumo::imagecompo::Point point) {
        lumo::imagecompo::RoutedMouseEvent event;
        // Source and current are both the layer, so x and y are read in the layer's own
        // coordinates.
        event.source = layer_.get();
        event.x = point.x;
        event.y = point.y;
        lumo::imagecompo::RoutedMouseEventArgs args(event);
        args.current = layer_.get();
        return args;
    }
    // A point inside choice i's text.
    lumo::imagecompo::Point pointOn(std::size_t i) {
        // Lays the layer out first, so the rects match the choice texts just added.
        layer_->update();
        const auto& range = *select_->choices().at(i).range;
        const auto rects = layer_->getInlineRangeRects(range);
        EXPECT_FALSE(rects.empty());
        // After a failed expectation it returns a default point, so the test goes on and reports
        // later failures too.
        if (rects.empty()) return {};
        // The centre of the first rect of the range; the hit test confirms that it really falls on
        // the choice.
        const lumo::imagecompo::Point point{rects[0].x + rects[0].width / 2, rects[0].y + rects[0].height / 2};
        EXPECT_TRUE(layer_->hitTestInlineRange(range, point.x, point.y));
        return point;
    }

    // Members are built in declaration order. The selector, read marks, exec speed and wait marks
    // each take an earlier member (or the base's reader_), so moving one above what it uses would
    // hand it an unbuilt object.
    tov::LayerManager layers_;
    tov::TextAreaLayerSelector selector_{layers_};
    tov::CpmCheckList readMarks_{reader_};
    tov::ExecSpeed execSpeed_{readMarks_};
    tov::TextWaitMarkManager waitMarks_{reader_, layers_, selector_};
    std::shared_ptr<FakeScreen2D> screen_ = std::make_shared<FakeScreen2D>(640, 480);
    lumo::imagecompo::ScreenInputComponent root_{screen_};
    // Collects the text the decoder passes through; makeWorld clears it and visited() reads it
    // back.
    MockCodeCmdExecutor text_{{-1}};
    tov::DecoderCmdExecutor decoderCommands_;
    // Held by pointer so that each run, and each load in the save tests, can rebuild them.
    std::unique_ptr<ExecutorWorld> world_;
    std::unique_ptr<SelectCmdExecutor> select_;
};

TEST_F(SelectCmdTest, TheFlowsJumpCallOrPushTheTarget) {
    struct Case {
        const char* label;
        int flowKey;
        std::vector<std::int32_t> keys;  // the last one takes the choice
        SelectCmdExecutor::Flow flow;
        std::u16string visited;
    };
    // Up from no highlight lands on the last choice, "No". Down lands on the first, "Yes". Right
    // twice goes from none to "Yes" and then to "No".
    const Case cases[] = {
        {"jump to No", -1, {kUp, kEnter}, SelectCmdExecutor::kJump, u"B"},
        // The return behind A comes back behind the wait.
        {"call Yes", 2, {kDown, kEnter}, SelectCmdExecutor::kCall, u"AX"},
        // The scenario goes on behind the wait; its return goes to No's target.
        {"push No", 1, {kRight, kRight, kEnter}, SelectCmdExecutor::kPushTarget, u"XB"},
    };
    for (const Case& c : cases) {
        run(twoChoices(c.flowKey));
        ASSERT_TRUE(waiting()) << c.label;
        EXPECT_EQ(select_->flow(), c.flow) << c.label;
        // The last five characters are the two choice texts, appended to the area in order.
        EXPECT_EQ(layer_->getText().substr(layer_->getText().size() - 5), u"YesNo") << c.label;
        EXPECT_TRUE(listensForKeys()) << c.label;
        // Every key, directional ones included, must be reported as handled.
        for (const std::int32_t k : c.keys) EXPECT_TRUE(key(k)) << c.label;
        EXPECT_EQ(visited(), c.visited) << c.label;
        // Taking a choice returns to idle, drops the choices, unregisters the key listener and
        // hides the wait mark.
        EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kIdle) << c.label;
        EXPECT_TRUE(select_->choices().empty()) << c.label;
        EXPECT_FALSE(listensForKeys()) << c.label;
        EXPECT_FALSE(waitMarks_.isShown()) << c.label;
    }
}

TEST_F(SelectCmdTest, DirectionKeysWrapAndEnterWithoutHighlightDoesNothing) {
    run(twoChoices(-1));
    EXPECT_EQ(select_->highlighted(), -1);
    // Enter with nothing highlighted is still consumed, but the wait goes on.
    EXPECT_TRUE(key(kEnter));
    EXPECT_TRUE(waiting());
    struct Step {
        std::int32_t key;
        std::int32_t highlighted;
    };
    // Up from none takes the last, down from the last the first.
    for (const Step s : {Step{kUp, 1}, Step{kDown, 0}, Step{kLeft, 1}, Step{kLeft, 0}, Step{kUp, 1},
                         Step{kRight, 0}, Step{kDown, 1}}) {
        key(s.key);
        EXPECT_EQ(select_->highlighted(), s.highlighted) << s.key;
        const auto& highlightedRanges = layer_->highlightedRanges();
        // Exactly one range is highlighted, and it is the highlighted choice's own range object.
        ASSERT_EQ(highlightedRanges.size(), 1u) << s.key;
        EXPECT_EQ(highlightedRanges[0], select_->choices()[static_cast<std::size_t>(s.highlighted)].range);
    }
    // Skip changes nothing.
    select_->skip();
    // The highlight stays on "No", so the Enter below takes it and the jump flow reaches 'B'.
    EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kChoosing);
    EXPECT_EQ(select_->highlighted(), 1);
    EXPECT_TRUE(waiting());
    key(kEnter);
    EXPECT_EQ(visited(), u"B");
    // Once the choice is taken, no range is highlighted any more.
    EXPECT_TRUE(layer_->highlightedRanges().empty());
}

// Nothing else updates the text area while a choice waits: the commands'
// own commit draws the choice texts, and each highlight.
TEST_F(SelectCmdTest, TheChoiceTextsAndTheHighlightAreDrawnByTheCommandsThemselves) {
    run(twoChoices(-1));
    ASSERT_TRUE(waiting());
    ASSERT_TRUE(layer_->canvas());
    const std::vector<std::uint32_t> texts = pixelsOf(*layer_->canvas());
    // At least one pixel with nonzero alpha shows that the choice texts were drawn.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](std::uint32_t argb) { return (argb >> 24) != 0; }));
    key(kDown);
    ASSERT_EQ(select_->highlighted(), 0);
    const std::vector<std::uint32_t> highlighted = pixelsOf(*layer_->canvas());
    // The highlight alone must change the picture.
    EXPECT_NE(highlighted, texts);
    key(kDown);
    // Two more Downs go 0 to 1 and wrap back to 0.
    key(kDown);
    // Back on the first: the same picture again.
    EXPECT_EQ(pixelsOf(*layer_->canvas()), highlighted);
}

// The choice texts stay when a choice is taken (nothing clears them here),
// and the picture is theirs again, without the highlight.
TEST_F(SelectCmdTest, TakingAChoiceTakesItsHighlightOffThePicture) {
    run(twoChoices(-1));
    ASSERT_TRUE(waiting());
    ASSERT_TRUE(layer_->canvas());
    const std::vector<std::uint32_t> texts = pixelsOf(*layer_->canvas());
    key(kDown);
    ASSERT_NE(pixelsOf(*layer_->canvas()), texts);
    key(kEnter);
    ASSERT_EQ(visited(), u"A");
    // Taking the highlighted choice restores exactly the unhighlighted picture.
    EXPECT_EQ(pixelsOf(*layer_->canvas()), texts);
}

TEST_F(SelectCmdTest, PauseBlocksInputAndAbortEndsTheCommand) {
    run(twoChoices(-1));
    select_->pause();
    EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kPaused);
    // While paused, a key is not taken and the highlight stays at -1. Resuming lets the same key
    // through again.
    EXPECT_FALSE(key(kDown));
    EXPECT_EQ(select_->highlighted(), -1);
    select_->resume();
    EXPECT_TRUE(key(kDown));
    EXPECT_EQ(select_->highlighted(), 0);
    select_->abort();
    // The abort only ends the wait; settle() then lets the decoder run on to 'X'.
    settle();
    EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kIdle);
    EXPECT_TRUE(select_->choices().empty());
    EXPECT_FALSE(waiting());
    // The scenario goes on behind the wait.
    EXPECT_EQ(visited(), u"X");
}

TEST_F(SelectCmdTest, ThePointerHighlightsAndAPressOutsideChoosesNothing) {
    run(twoChoices(-1));
    const lumo::imagecompo::Point no = pointOn(1);
    auto move = mouseAt(no);
    select_->mouseMove(move);
    // Moving over "No" highlights it and marks the event handled; leaving clears the highlight.
    EXPECT_TRUE(move.handled);
    EXPECT_EQ(select_->highlighted(), 1);
    auto leave = mouseAt(no);
    select_->mouseLeave(leave);
    EXPECT_EQ(select_->highlighted(), -1);

    auto outside = mouseAt({-1000, -1000});
    // A press far outside every choice is consumed but leaves the choice pending, with nothing
    // highlighted.
    select_->mouseLeftButtonDown(outside);
    EXPECT_TRUE(outside.handled);
    settle();
    EXPECT_TRUE(waiting());
    EXPECT_EQ(select_->highlighted(), -1);

    auto press = mouseAt(no);
    // A press on "No" takes it, and the jump flow reaches 'B'.
    select_->mouseLeftButtonDown(press);
    settle();
    EXPECT_TRUE(press.handled);
    EXPECT_EQ(visited(), u"B");
}

TEST_F(SelectCmdTest, APressRoutedThroughTheScreenTakesTheChoiceUnderThePointer) {
    // With the layer a visible child of the root, the root routes pointer events to it after its
    // pending changes are applied.
    root_.addChild(layer_.get());
    layer_->setVisible(true);
    root_.applyPendingChanges();
    run(twoChoices(-1));
    lumo::imagecompo::Point point = pointOn(1);
    // pointOn gives layer coordinates; the root takes them in its parent's coordinates.
    ASSERT_TRUE(layer_->mapToParent(point));
    root_.mouseMove(point.x, point.y, 0);
    settle();
    EXPECT_EQ(select_->highlighted(), 1);
    // The choice is checked after the release, so the press and release together take "No".
    root_.leftDown(point.x, point.y, MK_LBUTTON, false);
    root_.leftUp(point.x, point.y, 0);
    settle();
    EXPECT_EQ(visited(), u"B");
    root_.removeChild(layer_.get());
}

TEST_F(SelectCmdTest, ChoosingWhileFastForwardingTurnsItOff) {
    // Fast forward is on before the scenario reaches the choice.
    execSpeed_.start(200);
    ASSERT_NE(execSpeed_.getMode(), tov::ExecSpeed::kOff);
    run(twoChoices(-1));
    // Adding or waiting on the choice switched it off.
    EXPECT_EQ(execSpeed_.getMode(), tov::ExecSpeed::kOff);
    EXPECT_TRUE(waiting());
}

TEST_F(SelectCmdTest, TheActionRunsOnlyWhenItsChoiceIsTaken) {
    // The action stores 5 into game variable N, so n() shows whether it ran.
    run(twoChoices(-1, gameVariableRef(kVarN) + "\nPUSH_I32 5\nSTORE_I32"));
    const auto n = [&] { return world_->variable(kVarN).int32Ptr().load(); };
    EXPECT_EQ(n(), 0);
    // An action of -1 marks a choice without one; here only "Yes" has one.
    EXPECT_NE(select_->choices()[0].action, -1);
    EXPECT_EQ(select_->choices()[1].action, -1);
    key(kDown);
    key(kEnter);
    // The action ran on taking "Yes", and the jump still reached 'A'.
    EXPECT_EQ(n(), 5);
    EXPECT_EQ(visited(), u"A");
}

TEST_F(SelectCmdTest, TheActionRunsInTheFrameCurrentWhenItsChoiceWasAdded) {
    // The action sets member 0 of the current auto-variable frame.
    makeWorld(twoChoices(-1, "REF_PRESET " + std::to_string(ystvm::kPresetAutoFrame) +
                                 "\nPUSH_I8 0\nREF_MEMBER\nPUSH_I32 7\nSTORE_I32"));
    // Frames of the game variables' record type.
    constexpr std::int32_t kRecordType = 2;
    // The frame is entered before the scenario runs, so the added choice records its id.
    const tov::AutoFrame added = world_->variables->enterFrame(kRecordType);
    world_->run({select_.get(), &text_, &decoderCommands_});
    ASSERT_TRUE(waiting());
    EXPECT_EQ(select_->choices()[0].frameId, added.id);
    // A newer frame becomes current while the choice waits.
    const tov::AutoFrame later = world_->variables->enterFrame(kRecordType);
    // Reads the int32 in record member 0 of a frame's object.
    const auto member0 = [](const tov::AutoFrame& frame) {
        ystvm::RefTarget target{frame.object.get(), 0, frame.object->type().get()};
        target.selectRecordMember(0);
        return target.int32Ptr().load();
    };
    key(kDown);
    key(kEnter);
    // The action wrote into the frame recorded when the choice was added, not into the current
    // one.
    EXPECT_EQ(member0(added), 7);
    EXPECT_EQ(member0(later), 0);
    // Running the action leaves the later frame current.
    EXPECT_EQ(world_->variables->currentFrame()->id, later.id);
}

TEST_F(SelectCmdTest, TextRepeatsAndTheColourHoldsForLaterChoicesOnly) {
    CodeStream code;
    // Operand key 4 carries the colour. It applies from this choice on, since "Yes" itself comes
    // out coloured below.
    code.command(SelectCmdExecutor::kAddChoice).operand(1, text(0)).operand(2, target(0)).intOperand(4, 0xFF0000).end();
    // No text operand: the choice repeats the last text, "Yes".
    code.command(SelectCmdExecutor::kAddChoice).operand(2, target(0)).end();
    // A colour of -1 turns the colour off, starting with this choice.
    code.command(SelectCmdExecutor::kAddChoice).operand(1, text(1)).operand(2, target(0)).intOperand(4, -1).end();
    // Disabled, or neither target nor action: nothing is added.
    code.command(SelectCmdExecutor::kAddChoice).intOperand(0, 0).operand(2, target(0)).end();
    // A text with neither target nor action adds nothing.
    code.command(SelectCmdExecutor::kAddChoice).operand(1, text(1)).end();
    code.unit(26);
    const auto before = layer_->charAtr();
    run(code);
    // Only the three added choices reach the area: Yes, Yes, No, eight characters.
    EXPECT_EQ(layer_->getText(), u"YesYesNo");
    ASSERT_EQ(select_->choices().size(), 3u);
    EXPECT_EQ(select_->lastText(), u"No");
    EXPECT_FALSE(select_->colourEnabled());
    // The area's own attribute is restored after the choices are written.
    EXPECT_EQ(*layer_->charAtr(), *before);
    const auto& items = layer_->items();
    ASSERT_EQ(items.size(), 8u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* c = dynamic_cast<const tov::textarealayer::Character*>(items[i].get());
        ASSERT_NE(c, nullptr);
        // The first six characters (both "Yes" texts) carry the colour with alpha made opaque. The
        // two of "No" keep the colour in force before.
        const std::uint32_t expected = i < 6 ? 0xFFFF0000u : before->a.color;
        EXPECT_EQ(c->charAtr()->a.color, expected) << i;
        // Every other attribute is the one in force before.
        auto same = *c->charAtr();
        same.a.color = before->a.color;
        EXPECT_EQ(same, *before) << i;
    }
    // The repeated text is a range of its own, characters 3 up to 6.
    EXPECT_EQ(select_->choices()[1].range->from, 3u);
    EXPECT_EQ(select_->choices()[1].range->to, 6u);
}

TEST_F(SelectCmdTest, WaitWithoutChoicesFinishesAtOnce) {
    CodeStream code;
    code.command(SelectCmdExecutor::kWaitChoice).end().unit('X').unit(26);
    run(code);
    // With no choices the wait ends at once, and 'X' follows.
    EXPECT_EQ(visited(), u"X");
    EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kIdle);
}

TEST_F(SelectCmdTest, ItsOwnWaitMarkSettingsLeaveTheClickWaitsAlone) {
    CodeStream code;
    // Per the expectation below, these three operands give two frames: mark 4 lasting 500, then
    // mark 5 lasting 100.
    code.command(SelectCmdExecutor::kSetFrames).intOperand(1, 4).intOperand(0, 100).intOperand(1, 5).end();
    code.command(SelectCmdExecutor::kSetPlacement).intOperand(0, 1).intOperand(3, 9).intOperand(4, 3).end();
    code.unit(26);
    run(code);
    const tov::TextWaitMarkSettings& s = select_->waitMarkSettings();
    // Only the executor's own settings are read here; the wait mark manager is not checked.
    EXPECT_EQ(s.frames, (std::vector<tov::TextWaitMarkSettings::Frame>{{4, 500}, {5, 100}}));
    EXPECT_FALSE(s.fixedPosition);
    // A row choice out of range keeps the default.
    EXPECT_EQ(s.rowChoice, tov::TextWaitMarkSettings::kRowAfterText);
    EXPECT_EQ(s.placeChoice, tov::TextWaitMarkSettings::kPlaceCentre);
}

// ---- The saved game ----

class SelectSaveTest : public SelectCmdTest {
protected:
    // Saves the game while choosing, paused, with the colour on.
    void saveWhileChoosing(int flowKey) {
        // The choices are saved paused, with choice 0 highlighted by the pointer, so the load must
        // drop the highlight.
        CodeStream code = twoChoices(flowKey);
        run(code);
        ASSERT_TRUE(waiting());
        select_->mouseMove(*std::make_unique<lumo::imagecompo::RoutedMouseEventArgs>(mouseAt(pointOn(0))));
        ASSERT_EQ(select_->highlighted(), 0);
        // The decoder's pause reaches the select executor and sets it to paused.
        world_->decoder->onPause(tov::PauseEvent{});
        ASSERT_EQ(select_->choiceState(), SelectCmdExecutor::kPaused);
        savedDecoder_ = saveOf(*world_->decoder);
        savedChoices_ = saveOf(*select_);
        // The code is kept so the load rebuilds the same scenario.
        code_ = code;
    }
    // A new game of the same scenario over the same text area, holders in
    // their order: every reset, every load, every afterLoad.
    void load(bool paused) {
        // makeWorld gives a fresh select executor over the same layers, and a fresh decoder
        // replaces the world's own. Executors are added in the order run() uses.
        makeWorld(code_);
        world_->decoder = std::make_unique<tov::Decoder>(world_->variables.get(), &world_->natives,
                                                         world_->reader.get(), world_->timer);
        for (tov::CodeCmdExecutor* e : std::vector<tov::CodeCmdExecutor*>{select_.get(), &text_, &decoderCommands_})
            world_->decoder->addExecutor(e);
        world_->decoder->start();
        // Everything is reset before any load, and each load comes before any afterLoad; the
        // pause, if asked for, lands between the two.
        world_->decoder->reset();
        select_->reset();
        ASSERT_TRUE(loadInto(*world_->decoder, savedDecoder_));
        ASSERT_TRUE(loadInto(*select_, savedChoices_));
        if (paused) world_->decoder->onPause(tov::PauseEvent{});
        ASSERT_TRUE(world_->decoder->afterLoad());
        ASSERT_TRUE(select_->afterLoad());
    }

    CodeStream code_;
    Bytes savedDecoder_;
    Bytes savedChoices_;
};

TEST_F(SelectSaveTest, APendingChoiceComesBackPausedWithoutHighlight) {
    saveWhileChoosing(2);
    const std::vector<SelectCmdExecutor::Choice> saved = select_->choices();
    load(true);
    EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kPaused);
    EXPECT_EQ(select_->flow(), SelectCmdExecutor::kCall);
    // The pointer highlight is not restored.
    EXPECT_EQ(select_->highlighted(), -1);
    ASSERT_EQ(select_->choices().size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // Each loaded choice points at the fixture's text area layer again.
        EXPECT_EQ(select_->choices()[i].layer, layer_);
        EXPECT_EQ(select_->choices()[i].range->from, saved[i].range->from);
        EXPECT_EQ(select_->choices()[i].range->to, saved[i].range->to);
        EXPECT_EQ(select_->choices()[i].target, saved[i].target);
        EXPECT_EQ(select_->choices()[i].action, saved[i].action);
    }
    EXPECT_EQ(select_->lastText(), u"No");
    world_->decoder->onResume(tov::PauseEvent{});
    // Resuming the decoder returns the executor to choosing.
    EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kChoosing);
    key(kDown);
    key(kEnter);
    // The call flow survived: 'A' runs, returns, and 'X' follows.
    EXPECT_EQ(visited(), u"AX");
}

TEST_F(SelectSaveTest, TheColourAndSettingsSurviveAndResetClearsThem) {
    // A scenario's own area, which clearing the layers removes.
    const auto area = newLayer();
    // The area is registered under id 5 and selected, so the choice is written there.
    ASSERT_TRUE(layers_.addLayer(5, false, area));
    selector_.select(5);
    CodeStream code;
    code.command(SelectCmdExecutor::kAddChoice).operand(1, text(0)).operand(2, target(0)).intOperand(4, 0x123456).end();
    // Key 0 with value 0 makes the wait mark placement fixed.
    code.command(SelectCmdExecutor::kSetPlacement).intOperand(0, 0).intOperand(1, 10).end().unit(26);
    run(code);
    const Bytes bytes = saveOf(*select_);
    const tov::TextWaitMarkSettings settings = select_->waitMarkSettings();
    ASSERT_TRUE(settings.fixedPosition);
    // reset() returns true and clears the colour, the choices, the last text and the wait mark
    // settings.
    EXPECT_TRUE(select_->reset());
    EXPECT_FALSE(select_->colourEnabled());
    EXPECT_TRUE(select_->choices().empty());
    EXPECT_TRUE(select_->lastText().empty());
    EXPECT_EQ(select_->waitMarkSettings(), tov::TextWaitMarkSettings());
    ASSERT_TRUE(loadInto(*select_, bytes));
    EXPECT_TRUE(select_->colourEnabled());
    EXPECT_EQ(select_->colour(), 0x123456);
    EXPECT_EQ(select_->waitMarkSettings(), settings);
    ASSERT_EQ(select_->choices().size(), 1u);
    // The loaded choice is attached to the area it was written in.
    EXPECT_EQ(select_->choices()[0].layer, area);
    // Loading choices without a pending wait leaves the executor idle.
    EXPECT_EQ(select_->choiceState(), SelectCmdExecutor::kIdle);
    // Choices whose text area is gone are dropped.
    layers_.clear();
    // Once the layers are cleared the area is gone, and its choice is dropped on load.
    ASSERT_TRUE(loadInto(*select_, bytes));
    EXPECT_TRUE(select_->choices().empty());
}

TEST_F(SelectSaveTest, TheRunningCommandRecordIsItsFlow) {
    makeWorld(twoChoices(-1));
    lumo::io::ByteArrayOutputStream out;
    // With no choice running there is no flow to save, and saveState throws.
    EXPECT_THROW(select_->saveState(out), lumo::io::IOException);
    for (const std::int32_t flow : {-1, 3}) {
        run(twoChoices(-1));
        // The first choice is aborted and a second one run, so a choice is waiting when the record
        // is loaded.
        select_->abort();
        run(twoChoices(-1));
        ASSERT_TRUE(waiting());
        const SelectCmdExecutor::ChoiceState state = select_->choiceState();
        // A second load over a running choice, and a foreign flow, are refused.
        Bytes record;
        record.resize(4);
        // The flow is written little-endian, byte by byte: -1 as four 0xFF bytes, 3 as 03 00 00
        // 00.
        for (int b = 0; b < 4; ++b) record[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(flow >> (8 * b));
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        EXPECT_THROW(select_->loadState(in, 0x70, nullptr, nullptr, false), lumo::io::IOException) << flow;
        // A refused load leaves the running choice's state as it was.
        EXPECT_EQ(select_->choiceState(), state);
    }
}

// The record up to its choice count, with the given count and then `tail`
// bytes.
Bytes recordWithCount(const Bytes& good, std::size_t countAt, std::int32_t count, std::size_t tail) {
    // Keeps the good record's bytes before the count, writes the count little-endian and pads with
    // `tail` zero bytes.
    Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(countAt));
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * b)));
    bytes.resize(bytes.size() + tail, 0);
    return bytes;
}

TEST_F(SelectSaveTest, DamagedRecordsAreRefusedAndChangeNothing) {
    saveWhileChoosing(-1);
    // The saved record with two choices, used as the base for every damaged copy.
    const Bytes good = savedChoices_;
    world_->decoder->onResume(tov::PauseEvent{});
    select_->abort();
    settle();
    // The executor is emptied so each load below can be checked to leave it empty.
    select_->reset();
    // Where the count stands: the record without choices ends with it.
    lumo::io::ByteArrayOutputStream emptyRecord;
    select_->save(emptyRecord);
    // The good record shares this prefix, so its count also starts at this offset.
    const std::size_t countAt = emptyRecord.size() - 4;

    {
        // A count of 200000000 followed by only 12 bytes must be refused before memory is reserved
        // for it. The largest single allocation stays under 65536 bytes.
        AllocationCounter allocations;
        EXPECT_THROW(loadInto(*select_, recordWithCount(good, countAt, 200000000, 12)), lumo::io::IOFormatException);
        EXPECT_LT(allocations.largest(), 1u << 16);
    }
    // A negative count and one above the limit are both refused, even with bytes to spare.
    for (const std::int32_t count : {-1, SelectCmdExecutor::kMaxRecordChoices + 1})
        EXPECT_THROW(loadInto(*select_, recordWithCount(good, countAt, count, 64)), lumo::io::IOFormatException)
            << count;
    EXPECT_TRUE(select_->choices().empty());

    // Every cut throws, except one inside a frame id, which loads nothing.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        try {
            EXPECT_FALSE(loadInto(*select_, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))))
                << cut;
        } catch (const lumo::io::IOFormatException&) {
        }
        EXPECT_TRUE(select_->choices().empty()) << cut;
        EXPECT_TRUE(select_->lastText().empty()) << cut;
    }

    // Feeds the loader mutated copies of the good record.
    loadMutatedRecords(*select_, good, 70, 5000);
}

}  // namespace
}  // namespace velmarin::test
