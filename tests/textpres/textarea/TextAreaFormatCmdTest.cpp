// The text-area executor's formatting commands: ruby attributes and their
// decoration preset, the attribute and reveal-speed stacks, the one-step
// attribute changes, character and line modes, tab stops, the automatic
// indent, backgrounds and the flags; which of them apply the area's pending
// changes, and that none changes anything without a target.

#include <gtest/gtest.h>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/textpres/textarea/TextAreaCmdFixture.h"
#include "textpres/textarea/TextAreaRecordForms.h"

namespace velmarin::test {
namespace {

using tov::TextAreaLayerCmdExecutor;
using tov::textarealayer::CharAtr;
using tov::textarealayer::TextAreaLayer;
using tov::textarealayer::TextAreaLayerBackground;
using Executor = TextAreaLayerCmdExecutor;

// This is the bound that lengths are clamped to: in the tests below, operands beyond plus or minus
// kMax come back as kMax or -kMax.
constexpr std::int32_t kMax = tov::textarealayer::kMaxSavedLength;

// The attributes with a plain face layer and the given second layer.
CharAtr decorated(CharAtr atr, const CharAtr::Layer& b) {
    // The face layer loses its effect and offset and keeps only the {0, 0, 1} effect, which is
    // what the decoration commands leave on it.
    atr.a.effect = {0, 0, 1};
    atr.a.offset = {0, 0};
    atr.b = b;
    return atr;
}

// run builds a new decoder for each stream, so the area's state carries over from one stream to
// the next but the decoder's does not.
class TextAreaFormatCmdTest : public TextAreaCmdTest {
protected:
    // Leaves a change pending on the built-in area's component.
    void markPending() { layer_->component()->setPendingPosition(layer_->component()->getX() + 1, 0); }
    // This is true once the area has no pending flags, that is, once a command has applied the
    // change that markPending left.
    bool committed() const { return layer_->component()->getPendingFlags() == 0; }
    using Keys = std::vector<std::pair<std::uint8_t, std::int32_t>>;
    // Runs one command with these integer operands.
    void runWith(std::int32_t code, const Keys& keys) {
        // Operands go into the stream in the order given, and several tests depend on that because
        // a later key overrides an earlier one.
        CodeStream stream;
        stream.command(static_cast<std::uint16_t>(code));
        for (const auto& [key, value] : keys) stream.intOperand(key, value);
        run(stream.end());
    }
    // Runs one command of key 0 only.
    void runBare(std::int32_t code) {
        // With no operands the command falls to the built-in area, which is why the tests check
        // layer_ afterwards.
        CodeStream stream;
        stream.command(static_cast<std::uint16_t>(code)).end();
        run(stream);
    }
    void setScale(std::int32_t scale) {
        CharAtr atr = *layer_->charAtr();
        atr.scale = scale;
        layer_->setCharAtr(atr);
    }
    // These read the last logical line, the one the line-mode and indent commands change along
    // with the default.
    const lumo::textlayout::LineMode& lastLineMode() const { return *layer_->layout().logicalLines.back()->lineMode; }
    const lumo::textlayout::AutoIndent& lastAutoIndent() const {
        return *layer_->layout().logicalLines.back()->autoIndent;
    }
};

// Key 5 sets the colour and key 17 the alpha, in operand order. 0x7A123456 then 128 ends at
// 0x80123456, but 128 then 0x123456 ends at 0xFF123456, so a later key 5 also replaces the alpha.
// Only the low byte of key 17 counts (0x1C0 gives 0xC0), and key 16 changes the RGB alone, keeping
// the alpha 0x11.
TEST_F(TextAreaFormatCmdTest, RubyColourIsPutTogetherFromItsRgbAndAlphaInOperandOrder) {
    // Starting from 0x11223344 gives an alpha and an RGB that differ from every operand, so any
    // part that is kept shows up.
    CharAtr atr = *layer_->rubyCharAtr();
    atr.a.color = 0x11223344;
    layer_->setRubyCharAtr(atr);
    struct Case {
        const char* name;
        Keys keys;
        std::uint32_t color;
    };
    const Case cases[] = {
        {"rgb then alpha", {{5, 0x7A123456}, {17, 128}}, 0x80123456},
        {"alpha then rgb", {{17, 128}, {5, 0x123456}}, 0xFF123456},
        {"alpha alone keeps the rgb", {{17, 0x1C0}}, 0xC0223344},
        {"rgb alone keeps the alpha", {{16, 0xABCDEF}}, 0x11ABCDEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is reset, so no case sees the colour the previous one left.
        layer_->setRubyCharAtr(atr);
        runWith(Executor::kRubyAttributes, c.keys);
        EXPECT_EQ(layer_->rubyCharAtr()->a.color, c.color);
        // The main attributes are another thing.
        EXPECT_EQ(*layer_->charAtr(), CharAtr::textDefault());
    }
}

// Key 7 applies its preset at the point where it appears. Shadow followed by key 37 = 4 gives b
// the offset {4, 2}, but key 37 placed before shadow is overwritten back to {2, 2}. Presets 0 to 2
// clear c's alpha and zero a's effect, and preset 3 changes nothing. The layer keys set parts of b
// (keys 34 to 36 its effect, key 38 its second offset) and of c (key 48 its RGB, key 49 its alpha,
// key 53 its first offset).
TEST_F(TextAreaFormatCmdTest, TheDecorationPresetActsAtItsPlaceInTheOperands) {
    CharAtr start = *layer_->rubyCharAtr();
    start.b = CharAtr::Layer{0x40102030, {5, 5, 5}, {9, 9}};
    start.c = CharAtr::Layer{0xFF405060, {3, 3, 3}, {7, 7}};
    start.a.effect = {1, 1, 1};
    struct Case {
        const char* name;
        Keys keys;
        CharAtr::Layer a, b, c;
    };
    const CharAtr::Layer plainA{start.a.color, {0, 0, 0}, {0, 0}};
    const CharAtr::Layer cleared{0x00405060, {0, 0, 0}, {0, 0}};
    const Case cases[] = {
        {"none", {{7, 0}}, plainA, {0x00102030, {0, 0, 0}, {0, 0}}, cleared},
        {"shadow, then an offset", {{7, 1}, {37, 4}}, plainA, {0xFF102030, {0, 0, 0}, {4, 2}}, cleared},
        {"an offset, then shadow", {{37, 4}, {7, 1}}, plainA, {0xFF102030, {0, 0, 0}, {2, 2}}, cleared},
        {"outline", {{7, 2}, {6, 0xABCDEF}}, plainA, {0xFFABCDEF, {2, 2, 2}, {0, 0}}, cleared},
        {"an unknown preset", {{7, 3}}, start.a, start.b, start.c},
        {"layer keys", {{34, 1}, {35, 2}, {36, 3}, {38, 6}, {48, 0x010203}, {49, 0x7F}, {53, -2}},
         start.a, {0x40102030, {1, 2, 3}, {9, 6}}, {0x7F010203, {3, 3, 3}, {-2, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer_->setRubyCharAtr(start);
        runWith(Executor::kRubyAttributes, c.keys);
        EXPECT_EQ(layer_->rubyCharAtr()->a, c.a);
        EXPECT_EQ(layer_->rubyCharAtr()->b, c.b);
        EXPECT_EQ(layer_->rubyCharAtr()->c, c.c);
    }
}

// The face comes from a string operand and is looked up through fontNames_, so the ruby font gets
// "FakeSerif". At scale 512 both the size 12 and the width 10 reach the font doubled, as 24 and
// 20.
TEST_F(TextAreaFormatCmdTest, FaceSizeAndScaleReachTheRubyFont) {
    fontNames_->addEntry(u"story", u"Story", 0, u"FakeSerif");
    CodeStream code;
    code.command(Executor::kRubyAttributes)
        .operand(1, "CALL_NATIVE 3, 0")
        .intOperand(4, 12)
        .intOperand(2, 7)
        .intOperand(3, 10)
        .end();
    run(code, {u"story"});
    const CharAtr& ruby = *layer_->rubyCharAtr();
    EXPECT_EQ(ruby.face, u"story");
    EXPECT_EQ(ruby.scale, 512);
    EXPECT_EQ(ruby.width, 10);
    EXPECT_EQ(layer_->rubyFont().getDesc().face, u"FakeSerif");
    EXPECT_EQ(layer_->rubyFont().getDesc().size, 24);
    EXPECT_EQ(layer_->rubyFont().getDesc().width, 20);
    // A scale step beyond the int32 range saturates.
    CodeStream huge;
    // A step of INT32_MAX must not wrap round into a negative scale.
    huge.command(Executor::kRubyAttributes).intOperand(2, INT32_MAX).end();
    run(huge);
    EXPECT_EQ(layer_->rubyCharAtr()->scale, INT32_MAX);
    // A face longer than a saved record holds is cut to that length.
    CodeStream longFace;
    longFace.command(Executor::kRubyAttributes).operand(1, "CALL_NATIVE 3, 0").end();
    // A face of kMaxSavedFaceLength + 3 characters comes back exactly kMaxSavedFaceLength long.
    run(longFace, {std::u16string(TextAreaLayer::kMaxSavedFaceLength + 3, u'f')});
    EXPECT_EQ(layer_->rubyCharAtr()->face.size(), TextAreaLayer::kMaxSavedFaceLength);
}

// Each push saves the current attributes before applying its own size, so sizes 16 and 1 to 8 are
// saved and the cap leaves size 1 at the front. Pops return 8 down to 1, and the ninth pop, on an
// empty stack, leaves size 1, which the font follows.
TEST_F(TextAreaFormatCmdTest, NinePushesKeepTheLastEightAndNinePopsRestoreThemNewestFirst) {
    CodeStream pushes;
    for (std::int32_t size = 1; size <= 9; ++size)
        // The preset key is not an attribute of the push: it is discarded.
        pushes.command(Executor::kPushAttributes).intOperand(4, size).intOperand(7, 1).end();
    run(pushes);
    EXPECT_EQ(layer_->charAtr()->size, 9);
    EXPECT_EQ(layer_->charAtr()->b, CharAtr::textDefault().b);
    ASSERT_EQ(layer_->charAtrStack().size(), TextAreaLayer::kMaxCharAtrStack);
    EXPECT_EQ(layer_->charAtrStack().front()->size, 1);

    std::vector<std::int32_t> sizes;
    for (int i = 0; i < 9; ++i) {
        runBare(Executor::kPopAttributes);
        sizes.push_back(layer_->charAtr()->size);
    }
    // The attributes before the first push (size 16) are gone.
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{8, 7, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_EQ(layer_->font().getDesc().size, 1);
}

// Each push saves the current wait before taking its operand: 15, 10, 20, 30 and 40 are saved, the
// last four are kept, and 50 is current. The zero push saves 10 and sets the wait to 0, so the
// stack holds {10}.
TEST_F(TextAreaFormatCmdTest, TheSpeedStackHoldsFourWaits) {
    CodeStream pushes;
    for (std::int32_t wait = 10; wait <= 50; wait += 10) pushes.command(Executor::kPushSpeed).intOperand(1, wait).end();
    // Without a wait nothing is pushed.
    pushes.command(Executor::kPushSpeed).end();
    run(pushes);
    EXPECT_EQ(layer_->charWait(), 50);
    EXPECT_EQ(layer_->waitStack(), (std::vector<std::int32_t>{10, 20, 30, 40}));

    std::vector<std::int32_t> waits;
    for (int i = 0; i < 5; ++i) {
        runBare(Executor::kPopSpeed);
        waits.push_back(layer_->charWait());
    }
    // The fifth pop finds the stack empty; the first wait (15) is gone.
    EXPECT_EQ(waits, (std::vector<std::int32_t>{40, 30, 20, 10, 10}));

    runBare(Executor::kPushSpeedZero);
    EXPECT_EQ(layer_->charWait(), 0);
    EXPECT_EQ(layer_->waitStack(), (std::vector<std::int32_t>{10}));
    // Text appended now appears without waiting.
    layer_->appendText(u"ab");
    // The wait is read for the last item appended, the second character.
    EXPECT_EQ(layer_->getCharWait(static_cast<std::uint32_t>(layer_->items().size() - 1)), 0);
}

// All cases change only the scale of one start value, so each expected function states the whole
// result. Larger takes 256 to 320 and 100 to 128 but leaves 1024 and 1087 alone; Smaller takes 256
// to 192 but leaves 64 and 127 alone.
TEST_F(TextAreaFormatCmdTest, OneStepCommandsChangeACopyOfTheMainAttributes) {
    struct Case {
        std::int32_t code;
        std::int32_t scale;  // before
        // A capture-less lambda converts to this pointer, and the comma operator hands back the
        // changed copy.
        CharAtr (*expected)(CharAtr);
    };
    const Case cases[] = {
        {Executor::kLarger, 256, [](CharAtr a) { return a.scale = 320, a; }},
        {Executor::kLarger, 100, [](CharAtr a) { return a.scale = 128, a; }},
        {Executor::kLarger, 1024, [](CharAtr a) { return a; }},
        {Executor::kLarger, 1087, [](CharAtr a) { return a; }},
        {Executor::kSmaller, 256, [](CharAtr a) { return a.scale = 192, a; }},
        {Executor::kSmaller, 64, [](CharAtr a) { return a; }},
        {Executor::kSmaller, 127, [](CharAtr a) { return a; }},
        {Executor::kItalic, 256, [](CharAtr a) { return a.italic = true, a; }},
        {Executor::kUpright, 256, [](CharAtr a) { return a.italic = false, a; }},
        {Executor::kBold, 256, [](CharAtr a) { return a.weight = 700, a; }},
        {Executor::kNormalWeight, 256, [](CharAtr a) { return a.weight = 400, a; }},
        {Executor::kFlag3On, 256, [](CharAtr a) { return a.flag3 = true, a; }},
        {Executor::kFlag3Off, 256, [](CharAtr a) { return a.flag3 = false, a; }},
        {Executor::kFlag4On, 256, [](CharAtr a) { return a.flag4 = true, a; }},
        {Executor::kFlag4Off, 256, [](CharAtr a) { return a.flag4 = false, a; }},
        {Executor::kShadow, 256, [](CharAtr a) { return decorated(a, {0xFF123456, {0, 0, 1}, {2, 2}}); }},
        {Executor::kOutline, 256, [](CharAtr a) { return decorated(a, {0xFF123456, {2, 2, 2}, {0, 0}}); }},
        {Executor::kDecorationOff, 256, [](CharAtr a) { return decorated(a, {0x00123456, {0, 0, 1}, {0, 0}}); }},
        {Executor::kDecorationOffToo, 256, [](CharAtr a) { return decorated(a, {0x00123456, {0, 0, 1}, {0, 0}}); }},
    };
    CharAtr start = CharAtr::textDefault();
    start.italic = true;
    start.flag3 = true;
    start.a.effect = {4, 4, 4};
    start.a.offset = {1, 1};
    // The start attributes carry a face effect, an offset and a second layer that are not
    // defaults, so the decoration cases show what they reset.
    start.b = CharAtr::Layer{0x80123456, {3, 3, 3}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << std::dec << " at " << c.scale);
        start.scale = c.scale;
        layer_->setCharAtr(start);
        // Keeping the old pointer checks that the command builds new attributes rather than
        // writing into the shared ones.
        const std::shared_ptr<const CharAtr> before = layer_->charAtr();
        markPending();
        runBare(c.code);
        EXPECT_EQ(*layer_->charAtr(), c.expected(start));
        // The shared attributes stay as they were; none of these applies or
        // pushes.
        EXPECT_EQ(*before, start);
        EXPECT_FALSE(committed());
        EXPECT_TRUE(layer_->charAtrStack().empty());
    }
}

// The cases run in order, and a value that is turned down keeps the previous mode: 4 leaves 2, -1
// leaves 0, and the bare command leaves 3.
TEST_F(TextAreaFormatCmdTest, CharacterModeTakesOnlyZeroToThree) {
    for (const auto& [given, mode] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {2, 2}, {4, 2}, {0, 0}, {-1, 0}, {3, 3}}) {
        CodeStream code;
        run(code.command(Executor::kCharMode).intOperand(1, given).end());
        EXPECT_EQ(layer_->charMode(), mode) << given;
    }
    runBare(Executor::kCharMode);
    EXPECT_EQ(layer_->charMode(), 3);
}

// Key 1 true sets 0 and key 2 true sets 1, with the later key winning; a false key or no key at
// all leaves the value, and none of these cases applies the pending change.
TEST_F(TextAreaFormatCmdTest, AutoApplyFollowsTheLastTrueKey) {
    struct Case {
        std::int32_t before;
        std::vector<std::pair<std::uint8_t, bool>> keys;
        std::int32_t after;
    };
    const Case cases[] = {
        {0, {{1, true}, {2, true}}, 1},
        {1, {{2, true}, {1, true}}, 0},
        {0, {{2, false}}, 0},
        {1, {{1, true}, {2, false}}, 0},
        {1, {}, 1},
    };
    for (const Case& c : cases) {
        layer_->setAutoApply(c.before);
        markPending();
        CodeStream code;
        code.command(Executor::kAutoApply);
        for (const auto& [key, on] : c.keys) code.operand(key, on ? "PUSH_I8 1" : "PUSH_ZERO");
        run(code.end());
        EXPECT_EQ(layer_->autoApply(), c.after);
        EXPECT_FALSE(committed());
    }
}

// Sixty stops are given and only the first kMaxTabStops are kept; stop 1 of 5,000,000 is clamped
// to kMax, and stops[49] is 49 * 10 = 490. The last line takes the same set as the default.
TEST_F(TextAreaFormatCmdTest, TabStopsKeepTheFirstFiftyWithinASavedRecordsRange) {
    CodeStream code;
    code.command(Executor::kTabStops);
    for (std::int32_t i = 0; i < 60; ++i) code.intOperand(1, i == 1 ? 5'000'000 : i * 10);
    run(code.end());
    const std::vector<std::int32_t> stops = layer_->layout().defaultTabSet->stops;
    ASSERT_EQ(stops.size(), Executor::kMaxTabStops);
    EXPECT_EQ(stops[1], kMax);
    EXPECT_EQ(stops[49], 490);
    EXPECT_EQ(layer_->layout().logicalLines.back()->tabSet->stops, stops);

    // Without stops nothing changes, but the area still applies.
    markPending();
    runBare(Executor::kTabStops);
    EXPECT_EQ(layer_->layout().defaultTabSet->stops, stops);
    EXPECT_TRUE(committed());

    // Clearing empties the default only. Without the commit (which lays the
    // text out again at once) the layout is left to the next update.
    layer_->setAutoApply(0);
    runBare(Executor::kClearTabStops);
    EXPECT_TRUE(layer_->layout().defaultTabSet->stops.empty());
    EXPECT_EQ(layer_->layout().logicalLines.back()->tabSet->stops, stops);
    EXPECT_TRUE(layer_->isLayoutDirty());
}

// The command writes both the last line's mode and the default, and any field it has no key for
// keeps that target's own value. Key 4 sets the second field, key 6 the alignment (1 is stored as
// 3), key 9 the seventh field and key 11 the eighth, so the default's alignment of -1 becomes 3.
TEST_F(TextAreaFormatCmdTest, LineModesFillWhatIsMissingFromTheModeTheyReplace) {
    layer_->setCurrentLineMode(1, 2, 3, 2, 5, 6, 7, 8);
    layer_->setLineMode(11, 12, 13, -1, 15, 16, 17, 18);
    CodeStream code;
    code.command(Executor::kLineModes).intOperand(4, 40).intOperand(6, 1).intOperand(9, 90).intOperand(11, 99).end();
    run(code);
    // Alignment 1 (centre) is stored as 3.
    EXPECT_EQ(lastLineMode(), (lumo::textlayout::LineMode{1, 40, 3, 3, 5, 6, 90, 99}));
    EXPECT_EQ(*layer_->layout().defaultLineMode, (lumo::textlayout::LineMode{11, 40, 13, 3, 15, 16, 90, 99}));

    // Key 1 false spares the last line; missing alignments come back
    // through the read-back mapping; lengths are clamped.
    CodeStream only;
    // On the default only, key 3 of -9,000,000 clamps the first field to -kMax and key 7 of
    // 2,000,000 clamps the fifth field to kMax.
    only.command(Executor::kLineModes).operand(1, "PUSH_ZERO").intOperand(3, -9'000'000).intOperand(7, 2'000'000).end();
    run(only);
    EXPECT_EQ(lastLineMode(), (lumo::textlayout::LineMode{1, 40, 3, 3, 5, 6, 90, 99}));
    EXPECT_EQ(*layer_->layout().defaultLineMode, (lumo::textlayout::LineMode{-kMax, 40, 13, 3, kMax, 16, 90, 99}));

    CodeStream neither;
    // Key 2 false spares the default as well, so key 3 of 0 reaches no target and -kMax stays.
    neither.command(Executor::kLineModes).operand(1, "PUSH_ZERO").operand(2, "PUSH_ZERO").intOperand(3, 0).end();
    run(neither);
    EXPECT_EQ(layer_->layout().defaultLineMode->firstIndent, -kMax);

    // An area of such lengths is saved and loaded back.
    layer_->appendText(u"saved");
    // The copy must load back the same default line mode as the source, clamped values included.
    lumo::io::ByteArrayOutputStream out;
    layer_->save(out);
    const std::shared_ptr<TextAreaLayer> copy = newLayer();
    lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
    EXPECT_TRUE(copy->load(in));
    EXPECT_EQ(*copy->layout().defaultLineMode, *layer_->layout().defaultLineMode);
}

// Key 1 makes the indent relative even when key 2 comes first, and key 2 alone makes it absolute.
// Amount and wrap offset clamp to plus or minus kMax, and key 3 without an amount gives no indent
// and drops the offset. Each run also appends one item of code 31 to the text.
TEST_F(TextAreaFormatCmdTest, TheAutomaticIndentIsInstalledAndMarkedInTheText) {
    struct Case {
        Keys keys;
        lumo::textlayout::AutoIndent indent;
    };
    const Case cases[] = {
        {{{2, 30}, {1, 20}, {3, 4}}, {lumo::textlayout::kAutoIndentRelative, 20, 4}},
        {{{2, 30}}, {lumo::textlayout::kAutoIndentAbsolute, 30, 0}},
        {{{2, 3'000'000}, {3, -3'000'000}}, {lumo::textlayout::kAutoIndentAbsolute, kMax, -kMax}},
        {{{3, 4}}, {lumo::textlayout::kAutoIndentNone, 0, 0}},
    };
    for (const Case& c : cases) {
        // Clearing the text keeps each case down to exactly the one item it adds.
        layer_->clearText();
        runWith(Executor::kAutoIndent, c.keys);
        const lumo::textlayout::AutoIndent* const installed[] = {&lastAutoIndent(),
                                                                 layer_->layout().defaultAutoIndent.get()};
        for (const lumo::textlayout::AutoIndent* indent : installed) {
            EXPECT_EQ(indent->mode, c.indent.mode);
            EXPECT_EQ(indent->amount, c.indent.amount);
            EXPECT_EQ(indent->wrapOffset, c.indent.wrapOffset);
        }
        ASSERT_EQ(layer_->items().size(), 1u);
        EXPECT_EQ(layer_->items()[0]->code, 31);
    }
}

// Key 2 picks the slot (3 here, 0 when it is left out) and key 3 the property base. Without key 3
// no properties are exposed; with 90, property 90 starts at 1.0 and property 91 holds the picture
// index. Unlike the first run, this one applies the pending change.
TEST_F(TextAreaFormatCmdTest, ASingleBackgroundExposesItsPropertiesOnlyFromAGivenIndex) {
    CodeStream hidden;
    hidden.command(Executor::kSingleBackground).intOperand(1, kSingle).intOperand(2, 3).end();
    run(hidden);
    ASSERT_EQ(layer_->backgrounds().slots().count(3), 1u);
    EXPECT_FALSE(layer_->backgrounds().slots().at(3)->exposesProperties());
    EXPECT_EQ(layer_->propertyInfo(Executor::kBackgroundPropertyBase), nullptr);

    markPending();
    CodeStream exposed;
    exposed.command(Executor::kSingleBackground).intOperand(1, kWhite).intOperand(3, 90).end();
    run(exposed);
    EXPECT_TRUE(committed());
    const auto& background = *layer_->backgrounds().slots().at(0);
    EXPECT_TRUE(background.exposesProperties());
    EXPECT_NE(layer_->propertyInfo(90), nullptr);
    EXPECT_NE(layer_->propertyInfo(91), nullptr);
    EXPECT_EQ(layer_->getProperty(90), 1.0);
    EXPECT_EQ(layer_->getProperty(91), static_cast<double>(kWhite));

    // Fading property 90 fades the frame's pixels.
    lumo::uniteRects(layer_->dirty(), layer_->dirty(), layer_->getFullBounds());
    layer_->update();
    ASSERT_NE(layer_->canvas(), nullptr);
    // Reads the alpha of the frame's top-left pixel by offsetting the frame's bounds from the
    // area's full bounds into the canvas.
    const auto alphaAt = [&] {
        const lumo::Rect bounds = layer_->getFullBounds();
        const lumo::Rect frame = layer_->backgrounds().slots().at(0)->getBounds(layer_->contentRect());
        const std::vector<std::uint32_t> pixels = pixelsOf(*layer_->canvas());
        const std::size_t at = static_cast<std::size_t>(frame.y - bounds.y) * layer_->canvas()->getWidth() +
                               static_cast<std::size_t>(frame.x - bounds.x);
        return pixels.at(at) >> 24;
    };
    EXPECT_EQ(alphaAt(), 0xFFu);
    layer_->setProperty(90, 0.5);
    lumo::uniteRects(layer_->dirty(), layer_->dirty(), layer_->getFullBounds());
    layer_->update();
    // 0.5 draws at 128 of 255 (rounded as every layer's opacity) over the
    // clear canvas.
    EXPECT_EQ(alphaAt(), 127u);

    CodeStream removeOne;
    // Removing slot 3 leaves slot 0. Key 2 true then removes every slot, even though key 1 names
    // slot 7, which does not exist.
    removeOne.command(Executor::kRemoveBackground).intOperand(1, 3).end();
    run(removeOne);
    EXPECT_EQ(layer_->backgrounds().slots().size(), 1u);
    CodeStream removeAll;
    removeAll.command(Executor::kRemoveBackground).intOperand(1, 7).operand(2, "PUSH_I8 1").end();
    run(removeAll);
    EXPECT_TRUE(layer_->backgrounds().empty());
}

// Repeated key 1 operands give the tile images: of eleven, only the first nine stay, and with
// four, the rest are -1. Keys 2 to 5, 8 and 9 fill padding through repeat as 1, 2, 3, 4, 1, 2.
// Property 100 + kTilePaddingTop reads key 3's value 2, so key 7 = 100 sets the property base.
TEST_F(TextAreaFormatCmdTest, ATiledBackgroundKeepsNineImagesAndFillsTheRestWithNone) {
    struct Case {
        std::int32_t given;
        std::vector<double> images;
    };
    const Case cases[] = {
        {11, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {4, {0, 1, 2, 3, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        CodeStream code;
        code.command(Executor::kTileBackground);
        for (std::int32_t i = 0; i < c.given; ++i) code.intOperand(1, i);
        code.intOperand(2, 1).intOperand(3, 2).intOperand(4, 3).intOperand(5, 4).intOperand(6, 2);
        code.intOperand(7, 100).intOperand(8, 1).intOperand(9, 2);
        run(code.end());
        const auto& tile = *layer_->backgrounds().slots().at(2);
        ASSERT_EQ(tile.kind(), 1u);
        std::vector<double> images;
        for (std::int32_t i = 0; i < 9; ++i) images.push_back(tile.value(TextAreaLayerBackground::kTileImageFirst + i));
        EXPECT_EQ(images, c.images);
        std::vector<double> rest;
        for (std::int32_t i = TextAreaLayerBackground::kTilePaddingLeft; i <= TextAreaLayerBackground::kTileRepeatV;
             ++i)
            rest.push_back(tile.value(i));
        EXPECT_EQ(rest, (std::vector<double>{1, 2, 3, 4, 1, 2}));
        EXPECT_EQ(layer_->getProperty(100 + TextAreaLayerBackground::kTilePaddingTop), 2.0);
    }
}

// Key 1 false turns recording off, and the bare command does not turn it back on; only key 1 true
// does.
TEST_F(TextAreaFormatCmdTest, TheHistoryFlagTakesAGivenValue) {
    CodeStream code;
    code.command(Executor::kHistoryFlag).operand(1, "PUSH_ZERO").end();
    run(code);
    EXPECT_FALSE(layer_->recordHistory());
    runBare(Executor::kHistoryFlag);
    EXPECT_FALSE(layer_->recordHistory());
    CodeStream on;
    run(on.command(Executor::kHistoryFlag).operand(1, "PUSH_I8 1").end());
    EXPECT_TRUE(layer_->recordHistory());
}

TEST_F(TextAreaFormatCmdTest, AnotherAreaIsChangedByKeyZeroAndNoAreaNothing) {
    // Key 0 = 5 sends both bold and the push of wait 3 to area 5, while the built-in area keeps
    // weight 400.
    const std::shared_ptr<TextAreaLayer> other = addArea(5);
    CodeStream code;
    code.command(Executor::kBold).intOperand(0, 5).end();
    code.command(Executor::kPushSpeed).intOperand(0, 5).intOperand(1, 3).end();
    run(code);
    EXPECT_EQ(other->charAtr()->weight, 700);
    EXPECT_EQ(other->charWait(), 3);
    EXPECT_EQ(layer_->charAtr()->weight, 400);

    // Key 0 of no layer: every command finishes and changes nothing.
    const std::shared_ptr<const CharAtr> atr = layer_->charAtr();
    const std::shared_ptr<const CharAtr> ruby = layer_->rubyCharAtr();
    const auto defaultMode = layer_->layout().defaultLineMode;
    const auto defaultTabs = layer_->layout().defaultTabSet;
    const auto defaultIndent = layer_->layout().defaultAutoIndent;
    // Mode 2 differs from the 1 that key 1 = 1 would set, so any change that reached layer_ would
    // show.
    layer_->setCharMode(2);
    for (std::int32_t c = Executor::kRemoveBackground; c < Executor::kClearAll; ++c) {
        // The commands that add text or reveal it are another matter.
        if (c == Executor::kAppendValues || c == Executor::kClear || c == Executor::kLineBreak ||
            c == Executor::kRuby || c == Executor::kTab || c == Executor::kInlineImage || c == Executor::kSelect ||
            c == Executor::kReveal || c == Executor::kWaitReveal)
            continue;
        SCOPED_TRACE(testing::Message() << std::hex << c);
        CodeStream none;
        // Key 0 = 99 names no layer, and keys 1 and 4 carry 1, so any command that did act would
        // have a value to apply.
        none.command(static_cast<std::uint16_t>(c)).intOperand(0, 99).intOperand(1, 1).intOperand(4, 1).end();
        run(none);
        // Each command must finish rather than leave the decoder executing.
        EXPECT_NE(state(), tov::Decoder::kExecuting);
        EXPECT_EQ(layer_->charAtr(), atr);
        EXPECT_EQ(layer_->rubyCharAtr(), ruby);
        EXPECT_TRUE(layer_->charAtrStack().empty());
        EXPECT_EQ(layer_->layout().defaultLineMode, defaultMode);
        EXPECT_EQ(layer_->layout().defaultTabSet, defaultTabs);
        EXPECT_EQ(layer_->layout().defaultAutoIndent, defaultIndent);
        EXPECT_TRUE(layer_->items().empty());
        EXPECT_TRUE(layer_->backgrounds().empty());
        EXPECT_EQ(layer_->charMode(), 2);
        EXPECT_EQ(layer_->autoApply(), 1);
        EXPECT_EQ(layer_->charWait(), TextAreaLayer::kDefaultCharWait);
        EXPECT_TRUE(layer_->waitStack().empty());
        EXPECT_TRUE(layer_->recordHistory());
    }
}

}  // namespace
}  // namespace velmarin::test
