// A golden picture of one text area formatted by the scenario's commands and
// drawn with the IPA fonts: italic, bold, a shadow, an outline, decoration
// off, three size steps and coloured ruby over a nine-patch frame.

#include <string>

#include "tests/textpres/textarea/TextAreaCmdFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::TextAreaLayer;
using Executor = tov::TextAreaLayerCmdExecutor;

class TextAreaFormatPictureTest : public TextAreaCmdTest {};

// One run of plain text followed by the command that ends it.
CodeStream& line(CodeStream& code, const std::string& run, std::int32_t after) {
    return text(code, run).command(static_cast<std::uint16_t>(after)).end();
}

TEST_F(TextAreaFormatPictureTest, FormattedWindow) {
    constexpr std::int32_t kId = 6;
    auto area = tov::createImageBasedLayer<TextAreaLayer>(reader_, nullptr, speed_, history_, fontNames_);
    area->setArea(TextAreaLayer::Area{TextAreaLayer::kAreaStart, TextAreaLayer::kAreaStart, 340, 110});
    layers_.addLayerNoFlag(kId, area);
    // Everything appended shows at once.
    execSpeed_.startForced();

    CodeStream code;
    code.command(Executor::kSelect).intOperand(0, kId).end();
    code.command(Executor::kTileBackground);
    for (const std::int32_t image : kNinePatch) code.intOperand(1, image);
    code.intOperand(2, 10).intOperand(3, 8).intOperand(4, 10).intOperand(5, 8).intOperand(8, 1).intOperand(9, 1).end();
    // Face white on a dark blue second layer; ruby yellow with a shadow.
    code.command(Executor::kPushAttributes)
        .operand(1, "CALL_NATIVE 3, 0")
        .intOperand(4, 18)
        .intOperand(5, 0xFFFFFF)
        .intOperand(32, 0x102060)
        .end();
    code.command(Executor::kRubyAttributes)
        .operand(1, "CALL_NATIVE 3, 0")
        .intOperand(4, 9)
        .intOperand(5, 0xFFD040)
        .intOperand(7, 1)
        .intOperand(32, 0x000000)
        .end();
    code.command(Executor::kItalic).end();
    line(code, "Italic ", Executor::kUpright);
    code.command(Executor::kBold).end();
    line(code, "Bold ", Executor::kNormalWeight);
    code.command(Executor::kShadow).end();
    line(code, "Shadow ", Executor::kOutline);
    line(code, "Outline ", Executor::kDecorationOff);
    line(code, "Plain", Executor::kLineBreak);
    for (int step = 0; step < 3; ++step) line(code, "Aa", Executor::kLarger);
    code.command(Executor::kRuby).operand(1, "CALL_NATIVE 3, 1").operand(2, "CALL_NATIVE 3, 2").end();
    run(code, {u"IPAPGothic", u"\u685c", u"\u3055\u304f\u3089"});

    ASSERT_EQ(area->getText(), u"Italic Bold Shadow Outline PlainAaAaAa\u685c");
    EXPECT_EQ(area->charAtr()->scale, 448);
    EXPECT_EQ(area->shownCount(), area->items().size());
    lumo::uniteRects(area->dirty(), area->dirty(), area->getFullBounds());
    area->update();
    expectGoldenArea(*area, "textarea_formatted.png");
}

}  // namespace
}  // namespace velmarin::test
