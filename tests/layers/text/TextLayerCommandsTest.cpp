/*
 * Drives text layers through the command runner and the native functions, and checks what each
 * text-layer command stores. Each test builds a code stream of one command with keyed operands and
 * runs it through the fixture. It then reads the layer back from the manager by id and checks its
 * text box, its rasterizer and the ink of its rendered image. The protected helpers start a stream
 * for create, font or layout on an id. The last fixture leaves the text type unregistered, so
 * create must stop the scenario with one logged error.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "image/text/FontDesc.h"
#include "platform/log/Log.h"
#include "scenario/vm/VMException.h"
#include "tests/layers/RecordDamage.h"
#include "tests/layers/text/TextLayerFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using Stream = velmarin::test::CodeStream;
using velmarin::test::inkCount;
using tov::TextLayerCmdExecutor;
namespace p = tov::imageprop;

// Property operands are keyed 16 above the property index, so p::kX is sent under 16 + kX; the
// cast to a byte holds while the property stays below 240.
constexpr std::uint8_t propertyKey(int property) { return static_cast<std::uint8_t>(16 + property); }
// Boolean operands are passed as a code line that pushes the integer 1 or 0, not through
// intOperand.
std::string boolean(bool on) { return on ? "PUSH_I32 1" : "PUSH_I32 0"; }

class TextLayerCommandsTest : public velmarin::test::TextLayerTest {
protected:
    // Each helper opens a stream with its command and puts the layer id under key 0, so callers
    // add only the remaining operands and end().
    Stream create(std::int32_t id) { return Stream().command(TextLayerCmdExecutor::kCreate).intOperand(0, id); }
    Stream style(std::int32_t id) { return Stream().command(TextLayerCmdExecutor::kSetFont).intOperand(0, id); }
    Stream layout(std::int32_t id) { return Stream().command(TextLayerCmdExecutor::kSetLayout).intOperand(0, id); }
};

// Layer 5 is created under the graph area, visible and with a depth of -5 from its id. Without a
// width and height it has no image. Re-creating 7 replaces the fake image layer, while the ids -1
// to -3, or a parent of -3, add nothing.
TEST_F(TextLayerCommandsTest, CreateReplacesAnyLayerButNoFixedOne) {
    addFake(7, tov::LayerManager::kGraphAreaId, 0, "ImageLayer");
    run(create(5).operand(2, velmarin::test::kHelloString).intOperand(propertyKey(p::kX), 12).end());
    tov::TextLayer* five = text(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->textBox().getText(), u"Hello");
    EXPECT_EQ(five->getParent(), tree.graphArea());
    EXPECT_EQ(five->getDepth(), -5);
    EXPECT_EQ(five->getX(), 12);
    EXPECT_TRUE(five->isVisible());
    // No rectangle: nothing to show yet.
    EXPECT_EQ(five->getImage(), nullptr);

    // The rectangle's members one by one; the others keep the layer's.
    run(create(7).operand(2, velmarin::test::kHelloString).intOperand(3, 70).intOperand(4, 20).intOperand(1, 5).end());
    ASSERT_NE(text(7), nullptr);
    EXPECT_EQ(text(7)->textBox().getTextRect(), (lumo::Rect{0, 0, 70, 20}));
    EXPECT_EQ(text(7)->getParent(), five);
    // More than 10 inked pixels show that a 70 x 20 rectangle with text renders on create itself.
    EXPECT_GT(inkCount(text(7)->getImage().get()), 10u);

    // Creating on the fixed ids, or naming -3 as the parent, must leave the layer count unchanged.
    const std::size_t before = manager.countLayers();
    for (std::int32_t fixed : {-1, -2, -3}) run(create(fixed).end());
    run(Stream().command(TextLayerCmdExecutor::kCreate).intOperand(1, -3).end());
    EXPECT_EQ(manager.countLayers(), before);
    EXPECT_EQ(text(-1), nullptr);
    EXPECT_EQ(text(-3), nullptr);
}

TEST_F(TextLayerCommandsTest, ModifyChangesOnlyTextLayersAndMovesThem) {
    addFake(3);
    // Operands 5 and 6 given at create set the rectangle's x and y. The later modify replaces only
    // width and height, so the expected rect {10, 20, 50, 40} merges both.
    run(create(5).intOperand(5, 10).intOperand(6, 20).end());
    run(Stream()
            .command(TextLayerCmdExecutor::kModify)
            .intOperand(0, 5)
            .operand(2, velmarin::test::kTwoLinesString)
            .intOperand(3, 50)
            .intOperand(4, 40)
            .intOperand(propertyKey(p::kY), 9)
            .intOperand(1, 3)
            .end());
    tov::TextLayer* layer = text(5);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->textBox().getTextRect(), (lumo::Rect{10, 20, 50, 40}));
    EXPECT_EQ(layer->textBox().getText(), u"AB\nC");
    EXPECT_EQ(layer->getY(), 9);
    EXPECT_EQ(layer->getParent(), manager.findComponent(3));
    ASSERT_NE(layer->getImage(), nullptr);
    // The image takes the rectangle's width and height, 50 x 40, not its offset.
    EXPECT_EQ(layer->getImage()->getWidth(), 50);
    EXPECT_EQ(layer->getImage()->getHeight(), 40);

    // A layer of another type is left alone.
    run(Stream().command(TextLayerCmdExecutor::kModify).intOperand(0, 3).intOperand(propertyKey(p::kY), 50).end());
    EXPECT_NE(manager.findComponent(3)->getY(), 50);
}

TEST_F(TextLayerCommandsTest, RemoveByIdTakesAnyTypeAndByTypeOnlyTextLayers) {
    addFake(1, tov::LayerManager::kGraphAreaId, 0, "ImageLayer");
    run(create(2).end());
    run(create(3).end());
    // Operand 1 set to true removes text layers 2 and 3 but keeps image layer 1.
    run(Stream().command(TextLayerCmdExecutor::kRemove).operand(1, boolean(true)).end());
    EXPECT_EQ(manager.findLayer(2), nullptr);
    EXPECT_EQ(manager.findLayer(3), nullptr);
    EXPECT_NE(manager.findLayer(1), nullptr);
    run(create(2).end());
    // By id, layer 1 goes whatever its type, along with layer 2, while the fixed id -3 survives.
    run(Stream().command(TextLayerCmdExecutor::kRemove).intOperand(0, 1).intOperand(0, 2).intOperand(0, -3).end());
    EXPECT_EQ(manager.findLayer(1), nullptr);
    EXPECT_EQ(manager.findLayer(2), nullptr);
    EXPECT_NE(manager.findLayer(-3), nullptr);
}

TEST_F(TextLayerCommandsTest, FontCommandSetsOnlyWhatItNames) {
    run(create(4).intOperand(3, 80).intOperand(4, 30).operand(2, velmarin::test::kHelloString).end());
    tov::TextLayer* layer = text(4);
    ASSERT_NE(layer, nullptr);
    // A known font is set first so each later kSetFont can be compared with it field by field.
    ASSERT_TRUE(layer->setFont(u"main", 20, 0, 400, true, true, false));
    const lumo::image::FontDesc before = layer->rasterizer().getFontDesc();

    // Operand 12 sets only the colour: the font desc is unchanged, and the alpha 0x80 comes back
    // as 0xFF, so the colour is stored opaque.
    run(style(4).intOperand(12, static_cast<std::int32_t>(0x80112233)).end());
    EXPECT_EQ(layer->rasterizer().getFontDesc(), before);
    EXPECT_EQ(layer->rasterizer().getColor(), 0xFF112233u);

    // Operand 8 true raises the weight from 400 to 700, while the italic flag, the size and the
    // face mapped from main stay as setFont left them.
    run(style(4).operand(8, boolean(true)).end());
    const lumo::image::FontDesc bold = layer->rasterizer().getFontDesc();
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(bold.flags, lumo::image::kFontFlagItalic);
    EXPECT_EQ(bold.size, 20);
    EXPECT_EQ(bold.face, u"IPAGothic");

    // A font name missing from the table is kept as given. The size becomes 12, and with operands
    // 5 false and 6 true the flags end at 0 with underline on.
    run(style(4)
            .operand(3, velmarin::test::kHelloString)
            .intOperand(2, 12)
            .operand(5, boolean(false))
            .operand(6, boolean(true))
            .intOperand(9, 1)
            .end());
    EXPECT_EQ(layer->givenFontName(), u"Hello");
    EXPECT_EQ(layer->rasterizer().getFontDesc().size, 12);
    EXPECT_EQ(layer->rasterizer().getFontDesc().flags, 0);
    EXPECT_TRUE(layer->rasterizer().isUnderline());
}

TEST_F(TextLayerCommandsTest, ShadowAndOutlineShareTheSecondPass) {
    run(create(4).intOperand(3, 80).intOperand(4, 30).operand(2, velmarin::test::kHelloString).end());
    tov::TextLayer* layer = text(4);
    ASSERT_NE(layer, nullptr);
    lumo::image::TextRasterizer& r = layer->rasterizer();
    // The ink of the plain text is the baseline against which the second pass is measured.
    const std::size_t plain = inkCount(layer->getImage().get());

    // Operand 10 true with 11 false draws a second pass offset by 2, 2 in the colour from operand
    // 13. Its alpha is forced to 0xFF, which adds ink.
    run(style(4).operand(10, boolean(true)).operand(11, boolean(false)).intOperand(13, 0x123456).end());
    EXPECT_EQ(r.getSecondColor(), 0xFF123456u);
    EXPECT_EQ(r.getSecondOffset(), (std::array<std::int32_t, 2>{2, 2}));
    EXPECT_EQ(r.getSecondEffect(), (std::array<std::int32_t, 3>{0, 0, 1}));
    EXPECT_GT(inkCount(layer->getImage().get()), plain);

    // Naming only operand 11 as false clears the second colour's alpha to 0 but keeps its RGB, and
    // the ink returns to the plain count.
    run(style(4).operand(11, boolean(false)).end());
    EXPECT_EQ(r.getSecondColor(), 0x00123456u);
    EXPECT_EQ(inkCount(layer->getImage().get()), plain);

    // With both true the outline form wins: the effect becomes 2, 2, 2 and the offset 0, 0.
    // Turning operand 10 off alone clears the alpha again.
    run(style(4).operand(10, boolean(true)).operand(11, boolean(true)).end());
    EXPECT_EQ(r.getSecondEffect(), (std::array<std::int32_t, 3>{2, 2, 2}));
    EXPECT_EQ(r.getSecondOffset(), (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(r.getSecondColor() >> 24, 0xFFu);
    run(style(4).operand(10, boolean(false)).end());
    EXPECT_EQ(r.getSecondColor() >> 24, 0u);
}

TEST_F(TextLayerCommandsTest, LayoutStoresAlignmentsInRange) {
    run(create(4).intOperand(3, 80).intOperand(4, 30).end());
    tov::TextLayer* layer = text(4);
    ASSERT_NE(layer, nullptr);
    // Each case lists the values sent and the values stored. A horizontal value outside 0..2 (5 or
    // -1) falls back to 0, while a vertical value is clamped: 7 becomes 2 and -4 becomes 0.
    const struct {
        std::int32_t horizontal, vertical;
        std::int32_t storedHorizontal, storedVertical;
    } cases[] = {{5, 7, 0, 2}, {1, 1, 1, 1}, {2, -4, 2, 0}, {-1, 2, 0, 2}};
    for (const auto& c : cases) {
        // Operand 1 at 99 goes along with each layout and leaves the stored alignments as the
        // cases expect.
        run(layout(4).intOperand(2, c.horizontal).intOperand(3, c.vertical).intOperand(1, 99).end());
        EXPECT_EQ(layer->textBox().getTextAlign(), c.storedHorizontal) << c.horizontal;
        EXPECT_EQ(layer->textBox().getLineAlign(), c.storedVertical) << c.vertical;
    }
    // With only the spacings given, both are stored as sent, even -1, and the horizontal alignment
    // reads 0, as the last case left it.
    run(layout(4).intOperand(4, 9).intOperand(5, -1).end());
    EXPECT_EQ(layer->rasterizer().getLineSpacing(), 9);
    EXPECT_EQ(layer->rasterizer().getCharSpacing(), -1);
    EXPECT_EQ(layer->textBox().getTextAlign(), 0);
}

// A damaged record may carry any alignments; they go into the rasterizer's
// products, so loading reads them as the layout command does, and the loaded
// layer draws what the command would have made of the same values.
TEST_F(TextLayerCommandsTest, RecordAlignmentsAreReadAsTheLayoutCommandReadsThem) {
    const lumo::Rect rect{0, 0, 80, 40};
    const struct {
        std::int32_t horizontal, vertical;
    } cases[] = {{5, 7}, {1, 1}, {2, -4}, {-1, 2}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}};
    // Each pass re-creates layer 4, which replaces the previous pass's layer, and sets its
    // alignments through the layout command for comparison.
    for (const auto& c : cases) {
        run(create(4).operand(2, velmarin::test::kTwoLinesString).intOperand(3, rect.width).intOperand(4, rect.height)
                .end());
        tov::TextLayer* commanded = text(4);
        ASSERT_NE(commanded, nullptr);
        run(layout(4).intOperand(2, c.horizontal).intOperand(3, c.vertical).end());

        std::shared_ptr<tov::TextLayer> damaged = shownLayer(u"AB\nC", rect);
        // setAlignment takes the vertical value first and the horizontal second, the reverse of
        // layout operands 2 and 3.
        damaged->setAlignment(c.vertical, c.horizontal);
        const std::vector<std::uint8_t> record = velmarin::test::savedLayerRecord(*damaged);
        const auto loaded = std::dynamic_pointer_cast<tov::TextLayer>(velmarin::test::loadLayerRecord(*type_, record));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->textBox().getTextAlign(), commanded->textBox().getTextAlign()) << c.horizontal;
        EXPECT_EQ(loaded->textBox().getLineAlign(), commanded->textBox().getLineAlign()) << c.vertical;
        EXPECT_GT(inkCount(loaded->getImage().get()), 10u) << c.horizontal << " " << c.vertical;
        // Equal pixels, not only equal stored values, show that the loaded layer draws as the
        // commanded one.
        EXPECT_EQ(velmarin::test::argbPixels(loaded->getImage().get()),
                  velmarin::test::argbPixels(commanded->getImage().get()))
            << c.horizontal << " " << c.vertical;
    }
}

// Natives are called as CALL_NATIVE would: registration order gives the index.
TEST_F(TextLayerCommandsTest, NativesCheckTheirStackAndSetTheLayer) {
    run(create(4).end());
    tov::NativeFunctionManager natives;
    tov::initTextLayerFunctions(natives, manager, scenario());
    // The context is reused for every call; call() clears it first so no slot from an earlier call
    // stays on the stack.
    ystvm::ExecutionContext ctx{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
    const auto call = [&](std::int64_t index, std::vector<ystvm::Slot> slots) {
        ctx.clear();
        for (const ystvm::Slot& s : slots) ctx.push(s);
        // A trailing int32 0 goes on top of the arguments for every call, as a bound entry is
        // invoked here.
        ctx.push(ystvm::Slot::int32(0));
        natives.invoke(ctx, tov::NativeFunctionManager::kBoundEntry, index);
    };
    using ystvm::Slot;
    const ystvm::ObjectPtr words = variables().newString(u"Two words");
    const ystvm::ObjectPtr main = variables().newString(u"main");
    tov::TextLayer* layer = text(4);
    ASSERT_NE(layer, nullptr);

    // Native 0 takes the id and a string object, native 1 the id and x, y, width and height; the
    // text then renders into the 90 x 28 rect.
    call(0, {Slot::int32(4), Slot::objectRef(words.get())});
    call(1, {Slot::int32(4), Slot::int32(3), Slot::int32(4), Slot::int32(90), Slot::int32(28)});
    EXPECT_EQ(layer->textBox().getText(), u"Two words");
    EXPECT_EQ(layer->textBox().getTextRect(), (lumo::Rect{3, 4, 90, 28}));
    EXPECT_GT(inkCount(layer->getImage().get()), 10u);

    // Native 2 takes the id, a font-name object and ten ints. The expectations show the name
    // mapped through the table, size 22, weight 700, italic, strikeout and an opaque 0x445566
    // shadow offset by 2, 2.
    call(2, {Slot::int32(4), Slot::objectRef(main.get()), Slot::int32(22), Slot::int32(0), Slot::int32(0),
             Slot::int32(1), Slot::int32(0), Slot::int32(1), Slot::int32(1), Slot::int32(1), Slot::int32(0),
             Slot::int32(0x445566)});
    const lumo::image::FontDesc& font = layer->rasterizer().getFontDesc();
    EXPECT_EQ(font.face, u"IPAGothic");
    EXPECT_EQ(font.size, 22);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.flags, lumo::image::kFontFlagItalic);
    EXPECT_TRUE(layer->rasterizer().isStrikeout());
    EXPECT_EQ(layer->rasterizer().getSecondColor(), 0xFF445566u);
    EXPECT_EQ(layer->rasterizer().getSecondOffset(), (std::array<std::int32_t, 2>{2, 2}));

    // Natives 3 and 4 both set the colour from 0x80112233: native 3 stores it opaque, while native
    // 4 keeps the 0x80 alpha.
    call(3, {Slot::int32(4), Slot::int32(static_cast<std::int32_t>(0x80112233))});
    EXPECT_EQ(layer->rasterizer().getColor(), 0xFF112233u);
    call(4, {Slot::int32(4), Slot::int32(static_cast<std::int32_t>(0x80112233))});
    EXPECT_EQ(layer->rasterizer().getColor(), 0x80112233u);
    // Native 5 given 5, -2, 7 and 3 stores text align 2, line align 0, line spacing 7 and char
    // spacing 3.
    call(5, {Slot::int32(4), Slot::int32(5), Slot::int32(-2), Slot::int32(7), Slot::int32(3)});
    EXPECT_EQ(layer->textBox().getTextAlign(), 2);
    EXPECT_EQ(layer->textBox().getLineAlign(), 0);
    EXPECT_EQ(layer->rasterizer().getLineSpacing(), 7);
    EXPECT_EQ(layer->rasterizer().getCharSpacing(), 3);
    // An id of no text layer changes nothing.
    call(3, {Slot::int32(-3), Slot::int32(0x010203)});
    EXPECT_EQ(layer->rasterizer().getColor(), 0x80112233u);

    try {
        ctx.clear();
        // Native 3 needs an id, a colour and the trailing zero; with only two slots it must throw.
        ctx.push(Slot::int32(4));
        ctx.push(Slot::int32(0));
        natives.invoke(ctx, tov::NativeFunctionManager::kBoundEntry, 3);
        ADD_FAILURE() << "short stack";
    } catch (const ystvm::VMException& e) {
        EXPECT_STREQ(e.what(), "Short stack size.");
    }
    try {
        // A plain int where native 0 expects a string object is rejected as a type mismatch.
        call(0, {Slot::int32(4), Slot::int32(0)});
        ADD_FAILURE() << "wrong tag";
    } catch (const ystvm::VMException& e) {
        EXPECT_STREQ(e.what(), "Type mismatch.");
    }
}

class TextLayerTypeMissingTest : public velmarin::test::TextLayerTest {
protected:
    // Passing false skips registerLayerType, so the manager knows no text layer type while the
    // executor is still added.
    TextLayerTypeMissingTest() : TextLayerTest(false) {}
};

TEST_F(TextLayerTypeMissingTest, CreateStopsTheScenarioWithALogLine) {
    const auto log = velmarin::test::captureLog(u"TextLayerTypeMissing", lumo::log::kLevelError);
    // Two creates are queued in one stream, yet exactly one error line is expected and layer 4 is
    // never made.
    run(Stream().command(TextLayerCmdExecutor::kCreate).intOperand(0, 4).end().command(TextLayerCmdExecutor::kCreate)
            .intOperand(0, 5).end(),
        true);
    EXPECT_EQ(manager.findLayer(4), nullptr);
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_NE(log->lines[0].find(u"TextLayer"), std::u16string::npos);
}

}  // namespace
