// The text-area executor over a decoder stepped by hand: text runs and the
// reveal, fast forward, the reveal and wait commands, the formatted values,
// ruby, selection, skip and abort, and the saved open command.

#include <gtest/gtest.h>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/LogCapture.h"
#include "tests/textpres/textarea/TextAreaCmdFixture.h"

namespace velmarin::test {
namespace {

using tov::Decoder;
using tov::TextAreaLayerCmdExecutor;
using tov::textarealayer::TextAreaLayer;

// The text run puts all of "Hello" into the layer at once, but the decoder stays in kExecuting
// while the area reveals it. The executor keeps the area in waitLayers until the reveal ends, and
// only then does the following line break run. The expected count of 6 items is the five
// characters plus that break.
TEST_F(TextAreaCmdTest, TextHoldsTheScenarioUntilItsRevealEnds) {
    CodeStream code;
    text(code, "Hello").command(TextAreaLayerCmdExecutor::kLineBreak).end();
    run(code);
    EXPECT_EQ(layer_->getText(), u"Hello");
    EXPECT_EQ(state(), Decoder::kExecuting);
    // Fewer than five characters are shown when run returns, so the reveal is still under way and
    // the wait is genuine.
    EXPECT_LT(layer_->shownCount(), 5u);
    ASSERT_EQ(executor_->waitLayers().size(), 1u);

    // After settle all five characters are shown and the wait list is empty again, which is what
    // lets the decoder move on.
    settle();
    EXPECT_EQ(layer_->shownCount(), 5u);
    EXPECT_TRUE(executor_->waitLayers().empty());
    // The line break ran after the reveal.
    EXPECT_EQ(layer_->items().size(), 6u);
    EXPECT_NE(state(), Decoder::kExecuting);
}

// Each case feeds the same text to a fresh scenario as raw units in a different code page. The
// layer text must come out identical every time, so the executor decodes by the scenario's code
// page. Four code units are expected in each case, hence the shown count of 4.
TEST_F(TextAreaCmdTest, TextInEveryCodePageShowsTheSameCharacters) {
    struct Case {
        std::uint32_t codePage;
        std::vector<std::uint8_t> units;
    };
    const Case cases[] = {
        {932, {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 'A'}},
        {65001, {0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC, 0xE8, 0xAA, 0x9E, 'A'}},
        {1200, {0xE5, 0x65, 0x2C, 0x67, 0x9E, 0x8A, 'A', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // Clearing the shared layer makes each case start empty, so the counts checked below
        // belong to this case only.
        layer_->clearText();
        // Replacing world_ gives the same executor a decoder over this case's units and code page.
        world_ = std::make_unique<ExecutorWorld>(executorScenario(c.units, c.codePage));
        world_->run({executor_.get()});
        EXPECT_EQ(layer_->getText(), u"\u65E5\u672C\u8A9EA");
        EXPECT_EQ(state(), Decoder::kExecuting);
        settle();
        EXPECT_EQ(layer_->shownCount(), 4u);
        EXPECT_NE(state(), Decoder::kExecuting);
    }
}

// With forced fast forward (getMode non-zero) the text is shown completely inside execute. Nothing
// is added to waitLayers, and the line break follows in the same run: 4 characters shown, 5 items.
TEST_F(TextAreaCmdTest, FastForwardShowsTheTextInsideExecute) {
    execSpeed_.startForced();
    ASSERT_NE(execSpeed_.getMode(), 0);
    CodeStream code;
    text(code, "Fast").command(TextAreaLayerCmdExecutor::kLineBreak).end();
    run(code);
    EXPECT_EQ(layer_->shownCount(), 4u);
    EXPECT_EQ(layer_->items().size(), 5u);
    EXPECT_TRUE(executor_->waitLayers().empty());
    EXPECT_NE(state(), Decoder::kExecuting);
}

// kSelect with no operand leaves no current layer, so the text run has no target and is dropped.
// The line break still reaches layer_ because operand 0 names its target as -2.
TEST_F(TextAreaCmdTest, WithoutASelectionTextChangesNothing) {
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kSelect).end();
    text(code, "Lost").command(TextAreaLayerCmdExecutor::kLineBreak).intOperand(0, -2).end();
    run(code);
    EXPECT_FALSE(selector_.currentLayer());
    // Only the line break with its explicit target arrived.
    EXPECT_EQ(layer_->items().size(), 1u);
    EXPECT_NE(state(), Decoder::kExecuting);
}

// With auto-apply 0 the appended text stays hidden and nothing waits on it. The first line break
// goes to id 7, not to layer_, so layer_ holds only the five characters. The explicit kReveal then
// starts the reveal and holds the decoder until it ends, after which the last break adds the sixth
// item.
TEST_F(TextAreaCmdTest, WithoutAutoApplyTextStaysHiddenUntilARevealCommand) {
    layer_->setAutoApply(0);
    CodeStream code;
    text(code, "Later").command(TextAreaLayerCmdExecutor::kLineBreak).intOperand(0, 7).end();
    code.command(TextAreaLayerCmdExecutor::kReveal).end();
    code.command(TextAreaLayerCmdExecutor::kLineBreak).end();
    run(code);
    EXPECT_EQ(layer_->getText(), u"Later");
    // The reveal command runs and waits: the last line break has not come.
    EXPECT_EQ(layer_->items().size(), 5u);
    EXPECT_GT(layer_->shownCount(), 0u);
    EXPECT_EQ(state(), Decoder::kExecuting);
    settle();
    EXPECT_EQ(layer_->shownCount(), 5u);
    EXPECT_EQ(layer_->items().size(), 6u);
}

// Fast forward is stopped and both areas have auto-apply off. "Both" goes to layer_ and
// kAppendValues writes 1234 into area 5. The first kReveal, with key 3, finishes layer_ inside
// execute. The second, with key 2 on area 5, starts other's reveal without the decoder waiting on
// it.
TEST_F(TextAreaCmdTest, RevealAtOnceFinishesAndNoWaitStartsWithoutWaiting) {
    execSpeed_.stop();
    layer_->setAutoApply(0);
    const std::shared_ptr<TextAreaLayer> other = addArea(5);
    other->setAutoApply(0);
    // The minimum speed level keeps other's reveal slow enough that it is still running when run
    // returns.
    speed_->setLevel(tov::MessageSpeed::kMinLevel);
    CodeStream code;
    text(code, "Both").command(TextAreaLayerCmdExecutor::kAppendValues).intOperand(0, 5).intOperand(1, 1234).end();
    code.command(TextAreaLayerCmdExecutor::kReveal).operand(3, "PUSH_I8 1").end();
    code.command(TextAreaLayerCmdExecutor::kReveal).intOperand(0, 5).operand(2, "PUSH_I8 1").end();
    // Nothing else reveals: this wait ends at once.
    code.command(TextAreaLayerCmdExecutor::kWaitReveal).intOperand(0, -2).end();
    code.command(TextAreaLayerCmdExecutor::kLineBreak).end();
    run(code);
    // All four characters of layer_ are shown without any settle, so the at-once reveal completed
    // inside execute. Meanwhile other is still revealing, yet the decoder has passed both reveals
    // and the line break.
    EXPECT_EQ(layer_->shownCount(), 4u);
    EXPECT_EQ(layer_->items().size(), 5u);
    EXPECT_EQ(other->revealing(), 1);
    EXPECT_LT(other->shownCount(), 4u);
    EXPECT_NE(state(), Decoder::kExecuting);
}

// Both branches interrupt the wait on a 10-character reveal from outside the decoder. skip shows
// all ten characters. abort freezes the count where it stood. In both cases waitLayers empties and
// the decoder goes on to append the line break as the 11th item.
TEST_F(TextAreaCmdTest, SkipShowsEverythingAbortLeavesTheRestHidden) {
    for (const bool skipping : {true, false}) {
        SCOPED_TRACE(skipping);
        layer_->clearText();
        CodeStream code;
        text(code, "Quite long").command(TextAreaLayerCmdExecutor::kLineBreak).end();
        run(code);
        ASSERT_EQ(state(), Decoder::kExecuting);
        // This is the count at the moment of abort, used to prove that abort revealed nothing
        // more.
        const std::uint32_t before = layer_->shownCount();
        if (skipping) executor_->skip();
        else executor_->abort();
        EXPECT_TRUE(executor_->waitLayers().empty());
        // Draining lets the decoder run the line break that follows the interrupted text.
        drainDecoder(*world_->decoder, *world_->timer);
        EXPECT_EQ(layer_->items().size(), 11u);
        // The line break appended afterwards is not revealed.
        if (skipping) EXPECT_EQ(layer_->shownCount(), 10u);
        else EXPECT_EQ(layer_->shownCount(), before);
        // The area's own event, when its reveal goes on, changes nothing.
        settle();
        EXPECT_EQ(layer_->items().size(), 11u);
    }
}

// other reports to the same executor and finishes its one-character reveal within 1 ms. Even so,
// the executor still waits on layer_ and stays executing, so an end event only counts when it
// comes from an area being waited on.
TEST_F(TextAreaCmdTest, AnEventFromAnotherAreaChangesNothing) {
    const std::shared_ptr<TextAreaLayer> other = addArea(3);
    other->addListener(executor_.get());
    other->appendText(u"x");
    other->startReveal();
    CodeStream code;
    text(code, "Long text here");
    run(code);
    advanceMs(1);
    EXPECT_EQ(other->shownCount(), 1u);
    EXPECT_EQ(executor_->waitLayers().size(), 1u);
    EXPECT_EQ(state(), Decoder::kExecuting);
    other->removeListener(executor_.get());
}

// pause freezes the reveal: 1000 ms pass with no new character. resume shows exactly one more
// character at once (held + 1), and settle then completes all 11 characters of "Paused text".
TEST_F(TextAreaCmdTest, PauseHoldsTheRevealAndResumeGoesOn) {
    CodeStream code;
    text(code, "Paused text");
    run(code);
    ASSERT_EQ(state(), Decoder::kExecuting);
    executor_->pause();
    const std::uint32_t held = layer_->shownCount();
    advanceMs(1000);
    EXPECT_EQ(layer_->shownCount(), held);
    executor_->resume();
    EXPECT_EQ(layer_->shownCount(), held + 1);
    settle();
    EXPECT_EQ(layer_->shownCount(), 11u);
    EXPECT_TRUE(executor_->waitLayers().empty());
}

// Saves the decoder of the running world, as the game saves it with each point.
class DecoderRecord final : public tov::ContextHolder {
public:
    // This holds a reference to the fixture's unique_ptr rather than the world itself, so save
    // always reaches whichever world is current when a point is recorded.
    explicit DecoderRecord(std::unique_ptr<ExecutorWorld>& world) : world_(world) {}
    // reset and load only report success; this holder matters only for the save it forwards.
    bool reset() override { return true; }
    void save(lumo::io::OutputStream& out) override { world_->decoder->save(out); }
    bool load(lumo::io::InputStream&) override { return true; }

private:
    std::unique_ptr<ExecutorWorld>& world_;
};

// Each of the six kClearAll commands empties both areas; the trailing comments mark the record
// setting. Points come from the first, fourth and sixth commands, giving history position 3. The
// second command turns recording off, and the fifth turns it back on without recording a point
// itself.
TEST_F(TextAreaCmdTest, ClearingEmptiesTheListedAreasAndRecordsRewindPointsAsAsked) {
    const std::shared_ptr<TextAreaLayer> other = addArea(3);
    other->appendText(u"other");
    layer_->appendText(u"main");
    // A point taken while the command still ran could not be saved.
    DecoderRecord decoder(world_);
    contexts_.addGameHolder(&decoder);
    // A limit of 10 leaves room for all three points, so none is dropped before the position is
    // read.
    contexts_.setHistoryLimit(10);
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kClearAll).intOperand(0, 3).end();              // point
    code.command(TextAreaLayerCmdExecutor::kClearAll).operand(1, "PUSH_ZERO").end();       // off from now
    code.command(TextAreaLayerCmdExecutor::kClearAll).end();                               // none
    code.command(TextAreaLayerCmdExecutor::kClearAll).intOperand(2, 1).end();              // this one only
    code.command(TextAreaLayerCmdExecutor::kClearAll).intOperand(1, 1).intOperand(2, 0).end();  // on, not this
    code.command(TextAreaLayerCmdExecutor::kClearAll).end();                               // point
    run(code);
    EXPECT_TRUE(other->items().empty());
    EXPECT_TRUE(layer_->items().empty());
    // The flag set by the fifth command's operand 1 stays on the executor after run.
    EXPECT_TRUE(executor_->rewindOnClear());
    EXPECT_EQ(contexts_.getHistoryPosition(), 3);
    EXPECT_FALSE(world_->decoder->stoppedByFault());
}

// The first kInlineImage has no image id in operand 1 and adds nothing. The second, with kIcon,
// adds one InlineImage item, which fast forward shows at once.
TEST_F(TextAreaCmdTest, AnInlineImageNeedsAnImageId) {
    execSpeed_.startForced();
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kInlineImage).intOperand(2, 3).end();
    code.command(TextAreaLayerCmdExecutor::kInlineImage).intOperand(1, kIcon).intOperand(2, 3).end();
    run(code);
    ASSERT_EQ(layer_->items().size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<tov::textarealayer::InlineImage>(layer_->items()[0]), nullptr);
    EXPECT_EQ(layer_->shownCount(), 1u);
}

// formatInt counts the sign within the width and pads with zeros after it, so -5 at width 3 gives
// "-05". A value longer than its width is kept whole, as with 123 at width 2. INT32_MIN prints in
// full, and width 0 pads nothing. A width of 100 is cut to kMaxIntChars characters.
TEST_F(TextAreaCmdTest, IntegersArePaddedWithZerosAfterTheSign) {
    struct Case {
        std::int32_t value, width;
        std::u16string text;
    };
    for (const Case& c : {Case{-5, 3, u"-05"}, Case{7, 3, u"007"}, Case{123, 2, u"123"}, Case{0, 0, u"0"},
                          Case{INT32_MIN, 0, u"-2147483648"}, Case{-1, 1, u"-1"}}) {
        EXPECT_EQ(TextAreaLayerCmdExecutor::formatInt(c.value, c.width), c.text) << c.value << " " << c.width;
    }
    EXPECT_EQ(TextAreaLayerCmdExecutor::formatInt(1, 100).size(), TextAreaLayerCmdExecutor::kMaxIntChars);
}

// kAppendValues reads its keys in order: key 3 sets the width, key 1 formats an integer, key 2
// appends a string (the native returning "ab"), key 4 switches output, and key 5 formats a double.
// -5 and 7 at width 3 give "-05007". After key 4 turns output off, 99 and the second string are
// missing until key 4 turns it back on.
TEST_F(TextAreaCmdTest, FormattedValuesFollowWidthAndTheEnabledSwitch) {
    execSpeed_.startForced();
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kAppendValues)
        .intOperand(3, 3)
        .intOperand(1, -5)
        .intOperand(1, 7)
        .intOperand(3, 4)
        .operand(2, "CALL_NATIVE 3, 0")
        .operand(4, "PUSH_ZERO")
        .intOperand(1, 99)
        .operand(2, "CALL_NATIVE 3, 0")
        .operand(4, "PUSH_I8 1")
        .intOperand(3, 0)
        .doubleOperand(5, 2.5)
        .end();
    run(code, {u"ab"});
    EXPECT_EQ(layer_->getText(), u"-05007ab  2.5");
}

// kRuby pairs base strings (key 1) with ruby strings (key 2) only up to the shorter list. One base
// with no ruby adds nothing. Three bases with two rubies add two characters, each carrying ruby.
TEST_F(TextAreaCmdTest, RubyPairsFollowTheShorterList) {
    execSpeed_.startForced();
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kRuby).operand(1, "CALL_NATIVE 3, 0").end();
    run(code, {u"A"});
    EXPECT_TRUE(layer_->items().empty());

    CodeStream pairs;
    pairs.command(TextAreaLayerCmdExecutor::kRuby);
    for (int i = 0; i < 3; ++i) pairs.operand(1, "CALL_NATIVE 3, 0");
    for (int i = 0; i < 2; ++i) pairs.operand(2, "CALL_NATIVE 3, 1");
    pairs.end();
    run(pairs, {u"A", u"r"});
    EXPECT_EQ(layer_->getText(), u"AA");
    std::size_t withRuby = 0;
    for (const auto& item : layer_->items()) withRuby += item->ruby ? 1 : 0;
    EXPECT_EQ(withRuby, 2u);
}

// While the text reveals, saveState writes the open command as the eight bytes compared below.
// After abort and draining no command is open, so saveState throws. Loading the saved record later
// puts layer_ back on the wait list.
TEST_F(TextAreaCmdTest, TheOpenCommandIsSavedAndLoadedBack) {
    CodeStream code;
    text(code, "Saved while showing");
    run(code);
    ASSERT_EQ(state(), Decoder::kExecuting);
    lumo::io::ByteArrayOutputStream out;
    executor_->saveState(out);
    const std::vector<std::uint8_t> saved(out.data(), out.data() + out.size());
    EXPECT_EQ(saved, (std::vector<std::uint8_t>{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    executor_->abort();
    drainDecoder(*world_->decoder, *world_->timer);
    EXPECT_THROW(executor_->saveState(out), lumo::io::IOException);

    // Layer 9 is given a non-text layer. loadState must refuse each record below with IOException
    // and leave no wait registered.
    layers_.addLayerNoFlag(9, std::make_shared<FakeLayer>("ColorLayer"));
    const std::vector<std::vector<std::uint8_t>> refused = {
        {0, 0, 0, 0}, {1, 0, 0, 0, 9, 0, 0, 0}, {1, 0, 0, 0, 0xFE, 0xFF}};
    for (const std::vector<std::uint8_t>& record : refused) {
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        EXPECT_THROW(executor_->loadState(in, tov::kTextRunCode, nullptr, world_->decoder.get(), false),
                     lumo::io::IOException);
        EXPECT_TRUE(executor_->waitLayers().empty());
    }
    // A two-byte record fails while it is being read, with IOFormatException rather than the plain
    // IOException.
    const std::uint8_t shortRecord[2] = {1, 0};
    lumo::io::MemoryInputStream tooShort(shortRecord, shortRecord + 2);
    EXPECT_THROW(executor_->loadState(tooShort, tov::kTextRunCode, nullptr, world_->decoder.get(), false),
                 lumo::io::IOFormatException);

    // The reveal goes on; a loaded wait ends with it.
    layer_->clearText();
    layer_->appendText(u"again");
    layer_->startReveal();
    lumo::io::MemoryInputStream in(saved.data(), saved.data() + saved.size());
    // A null decoder is accepted here. The loaded wait attaches to layer_'s running reveal and
    // ends with it in settle.
    executor_->loadState(in, tov::kTextRunCode, nullptr, nullptr, false);
    EXPECT_EQ(executor_->waitLayers().size(), 1u);
    settle();
    EXPECT_TRUE(executor_->waitLayers().empty());
}

}  // namespace
}  // namespace velmarin::test

namespace velmarin::test {
namespace {

// Records each deletion the layer manager reports, in order, keeping the pointer only for
// comparison.
class DeleteRecorder : public tov::ManagedLayerDeleteListener {
public:
    void onLayerDeleted(int id, tov::ManagedLayer* layer) override { deleted.emplace_back(id, layer); }
    std::vector<std::pair<int, tov::ManagedLayer*>> deleted;
};

// Registers the text-area layer type so kCreate can build areas, and places a FakeLayer at the
// fixed graph-area id.
class TextAreaCreateTest : public TextAreaCmdTest {
protected:
    TextAreaCreateTest() {
        layers_.registerLayerType(std::make_shared<tov::textarealayer::TextAreaLayerType>(reader_, nullptr, speed_,
                                                                                        history_, fontNames_, fonts()));
        layers_.addLayer(tov::LayerManager::kGraphAreaId, true, std::make_shared<FakeLayer>("GraphArea"));
    }
    // Returns null when the id is missing or holds a layer that is not a TextAreaLayer.
    std::shared_ptr<TextAreaLayer> area(std::int32_t id) const {
        return std::dynamic_pointer_cast<TextAreaLayer>(layers_.findLayer(id));
    }
};

// kCreate without key 0 creates nothing. Id 4 replaces the ordinary layer there, firing exactly
// one delete event with the old pointer. The fixed text-area and graph-area ids keep their
// existing layers.
TEST_F(TextAreaCreateTest, CreationNeedsAnIdReplacesOrdinaryLayersAndSparesFixedOnes) {
    const auto old = std::make_shared<FakeLayer>("ColorLayer");
    layers_.addLayerNoFlag(4, old);
    DeleteRecorder deletes;
    layers_.addDeleteListener(&deletes);
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kCreate).intOperand(2, 10).end();
    code.command(TextAreaLayerCmdExecutor::kCreate).intOperand(0, 4).end();
    for (const std::int32_t fixed : {tov::LayerManager::kTextAreaId, tov::LayerManager::kGraphAreaId})
        code.command(TextAreaLayerCmdExecutor::kCreate).intOperand(0, fixed).end();
    run(code);
    EXPECT_EQ(layers_.countLayers(), 1u);
    ASSERT_NE(area(4), nullptr);
    ASSERT_EQ(deletes.deleted.size(), 1u);
    EXPECT_EQ(deletes.deleted[0], (std::pair<int, tov::ManagedLayer*>{4, old.get()}));
    EXPECT_EQ(layers_.findLayer(tov::LayerManager::kTextAreaId), layer_);
    EXPECT_EQ(std::dynamic_pointer_cast<FakeLayer>(layers_.findLayer(tov::LayerManager::kGraphAreaId))->typeName(),
              std::string("GraphArea"));
    EXPECT_NE(state(), Decoder::kExecuting);
}

// Area 7 gets its parent from key 1 (the text-area id, so layer_). Key 12 sets only the first
// candidate width; 350 and 450 remain from the layout. Property 3 reads -7.0 when key 19 is
// absent, and 2.0 when key 19 sets it for area 8.
TEST_F(TextAreaCreateTest, TheBoxAnchorsWidthsAndZFollowTheOperands) {
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kCreate)
        .intOperand(0, 7)
        .intOperand(1, tov::LayerManager::kTextAreaId)
        .intOperand(3, 30)
        .intOperand(5, 90)
        .intOperand(6, 1)
        .operand(8, "PUSH_I8 1")
        .intOperand(12, 380)
        .intOperand(15, 60)
        .end();
    code.command(TextAreaLayerCmdExecutor::kCreate).intOperand(0, 8).doubleOperand(19, 2.0).intOperand(7, 5).end();
    run(code);
    const std::shared_ptr<TextAreaLayer> seven = area(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->area(), (TextAreaLayer::Area{TextAreaLayer::kAreaCentre, 30, TextAreaLayer::kAreaAuto, 90}));
    EXPECT_EQ(seven->layout().candidateWidths, (std::array<std::int32_t, 3>{380, 350, 450}));
    EXPECT_EQ(seven->layout().shortLineLimit, 60);
    EXPECT_EQ(seven->getProperty(3), -7.0);
    EXPECT_EQ(seven->getParent(), layer_.get());
    const std::shared_ptr<TextAreaLayer> eight = area(8);
    ASSERT_NE(eight, nullptr);
    // An anchor out of range leaves the box as it was.
    EXPECT_EQ(eight->area(), TextAreaLayer::Area{});
    EXPECT_EQ(eight->getProperty(3), 2.0);
    // Without a parent the area goes under the screen area, missing here.
    EXPECT_EQ(eight->getParent(), nullptr);
}

// As the native does: the direction key clears the text whether it changes
// the direction or keeps it.
TEST_F(TextAreaCreateTest, TheDirectionKeyClearsTheTextEvenWhenTheDirectionStays) {
    // Each value is repeated, so the second run of each pair keeps the direction unchanged and
    // must still clear the text.
    for (const bool vertical : {true, true, false, false}) {
        SCOPED_TRACE(vertical);
        layer_->appendText(u"abc");
        CodeStream code;
        code.command(TextAreaLayerCmdExecutor::kReconfigure)
            .intOperand(0, tov::LayerManager::kTextAreaId)
            .operand(11, vertical ? "PUSH_I8 1" : "PUSH_I8 0")
            .end();
        run(code);
        EXPECT_EQ(layer_->isVertical(), vertical);
        EXPECT_TRUE(layer_->items().empty());
    }
}

// Created with parent -2, area 5 hangs under layer_. Reconfiguring it with parent 99, which names
// no layer here, leaves it with no parent, and key 4 sets its width to 120.
TEST_F(TextAreaCreateTest, ReconfiguringUnderAParentWithoutComponentDetaches) {
    CodeStream code;
    code.command(TextAreaLayerCmdExecutor::kCreate).intOperand(0, 5).intOperand(1, -2).end();
    run(code);
    ASSERT_EQ(area(5)->getParent(), layer_.get());
    CodeStream again;
    again.command(TextAreaLayerCmdExecutor::kReconfigure).intOperand(0, 5).intOperand(1, 99).intOperand(4, 120).end();
    // Without key 0 the current area is reconfigured.
    again.command(TextAreaLayerCmdExecutor::kReconfigure).intOperand(9, 1).end();
    run(again);
    EXPECT_EQ(area(5)->getParent(), nullptr);
    EXPECT_EQ(area(5)->area().width, 120);
    EXPECT_EQ(layer_->area().height, TextAreaLayer::kAreaAuto);
}

}  // namespace
}  // namespace velmarin::test
