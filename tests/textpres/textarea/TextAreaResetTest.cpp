// A new text area, its type and its reset.

#include "layers/manager/CommonLayerProperties.h"
#include "tests/textpres/HistoryWalk.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::CharAtr;
using tov::textarealayer::TextAreaLayer;

// Used both on a new layer and after reset, so the two states must agree field by field.
void expectNewState(TextAreaLayer& layer) {
    EXPECT_EQ(layer.area(), TextAreaLayer::Area{});
    EXPECT_EQ(layer.area().width, 400);
    EXPECT_EQ(layer.area().height, 200);
    // Compare the 300, 250, 350 and 80 given in writeRichLayer: a new layer has 400, 350, 450 and
    // 120.
    EXPECT_EQ(layer.layout().candidateWidths, (std::array<std::int32_t, 3>{400, 350, 450}));
    EXPECT_EQ(layer.layout().shortLineLimit, 120);
    EXPECT_EQ(*layer.charAtr(), CharAtr::textDefault());
    EXPECT_EQ(*layer.rubyCharAtr(), CharAtr::rubyDefault());
    EXPECT_TRUE(layer.charAtrStack().empty());
    EXPECT_EQ(layer.charMode(), 1);
    EXPECT_FALSE(layer.isVertical());
    EXPECT_TRUE(layer.items().empty());
    EXPECT_TRUE(layer.backgrounds().empty());
    EXPECT_TRUE(layer.inlineRanges().empty());
    EXPECT_EQ(layer.autoApply(), 1);
    EXPECT_TRUE(layer.recordHistory());
    // The update that ends the reset has laid out the empty text.
    EXPECT_FALSE(layer.isLayoutDirty());
    EXPECT_EQ(layer.getProperty(tov::kPropMouseEnabled), 1.0);
    EXPECT_EQ(layer.getProperty(tov::kPropKeyEnabled), 0.0);
    const auto& layout = layer.layout();
    ASSERT_EQ(layout.logicalLines.size(), 1u);
    EXPECT_EQ(layout.logicalLines[0]->lineHeight, -1);
    EXPECT_EQ(*layout.defaultLineMode, lumo::textlayout::LineMode{});
    EXPECT_TRUE(layout.defaultTabSet->stops.empty());
    EXPECT_EQ(layout.defaultAutoIndent->mode, lumo::textlayout::kAutoIndentNone);
    EXPECT_EQ(layout.defaultLineHeight, -1);
}

TEST_F(TextAreaTest, TheTypeMakesResetLayers) {
    tov::textarealayer::TextAreaLayerType type(reader_, nullptr, speed_, history_, fontNames_, fonts());
    EXPECT_STREQ(type.typeName(), "TextAreaLayer");
    const auto made = type.create();
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->typeName(), "TextAreaLayer");
    auto* area = dynamic_cast<TextAreaLayer*>(made.get());
    ASSERT_NE(area, nullptr);
    // The component of the created layer is the layer itself.
    EXPECT_EQ(made->component(), static_cast<lumo::imagecompo::Component*>(area));
    expectNewState(*area);
    // Creating a layer writes nothing to the history.
    EXPECT_TRUE(history_->isEmpty());
}

TEST_F(TextAreaTest, ResetBringsBackTheNewState) {
    // Changes every group of state that expectNewState checks, so reset must undo each one.
    layer_->setArea(TextAreaLayer::Area{TextAreaLayer::kAreaCentre, 10, -1, 300});
    layer_->setAutoWidthParameters(100, 200, 300, 40);
    CharAtr atr = CharAtr::textDefault();
    atr.size = 30;
    layer_->pushCharAtr(atr);
    layer_->setRubyCharAtr(atr);
    layer_->setCharMode(2);
    layer_->setVertical(true);
    layer_->appendText(u"abc");
    const auto range = layer_->addInlineRange(0, 2);
    layer_->setSingleBackground(0, true, 80, kSingle);
    layer_->setLineMode(1, 1, 1, 2, 1, 1, 1, 1);
    const std::int32_t stops[] = {40};
    layer_->setTabStops(stops);
    layer_->layout().setAutoIndent(lumo::textlayout::AutoIndent{lumo::textlayout::kAutoIndentAbsolute, 5, 0});
    layer_->setAutoApply(0);
    layer_->setProperty(tov::kPropMouseEnabled, 0);
    layer_->update();
    const std::size_t before = historytest::kinds(*history_).size();
    // The dirty area is emptied before the reset, so the cleared canvas below comes from the
    // reset's own update.
    layer_->dirty() = lumo::Rect{};

    EXPECT_TRUE(layer_->reset());
    expectNewState(*layer_);
    // Reset detaches the inline range from the layer.
    EXPECT_EQ(range->layer, nullptr);
    // The old frame is gone from the picture; the cleared text wrote two pages.
    ASSERT_NE(layer_->canvas(), nullptr);
    for (std::uint32_t pixel : pixelsOf(*layer_->canvas())) ASSERT_EQ(pixel, 0u);
    const auto kinds = historytest::kinds(*history_);
    ASSERT_EQ(kinds.size(), before + 2);
    EXPECT_EQ(kinds[before], tov::MessageHistoryBuffer::kPage);
    EXPECT_EQ(kinds[before + 1], tov::MessageHistoryBuffer::kPage);
}

}  // namespace
}  // namespace velmarin::test
