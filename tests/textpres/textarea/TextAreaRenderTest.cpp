// The text area's repaint: what reaches the screen as invalidated areas, the
// order of the glyph passes, ruby drawn with its base, and hidden items.

#include "layers/image/ImageLayerProperties.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::CharAtr;
using tov::textarealayer::TextAreaLayer;
using Area = TextAreaLayer::Area;

// Records the rectangles the component invalidates, in its own coordinates.
class RecordingTextArea : public TextAreaLayer {
public:
    using TextAreaLayer::TextAreaLayer;
    void invalidateRect(const lumo::Rect& rect) override {
        // Records the rect, then forwards it so the repaint still happens.
        rects.push_back(rect);
        TextAreaLayer::invalidateRect(rect);
    }
    std::vector<lumo::Rect> rects;
};

void show(TextAreaLayer& layer, std::size_t index) {
    const auto& item = layer.items()[index];
    item->setShown(true);
    // Does by hand what the reveal does. Without uniting the item's bounds into the pending area,
    // the next update would not repaint it.
    lumo::uniteRects(layer.pendingDirty(), layer.pendingDirty(), item->getBounds());
}

void showAll(TextAreaLayer& layer) {
    for (std::size_t i = 0; i < layer.items().size(); ++i) show(layer, i);
}

class TextAreaRenderTest : public TextAreaTest {
protected:
    std::shared_ptr<RecordingTextArea> recordingLayer() {
        // The area is placed at 30, 20. The first update lays out "AB" so the items have bounds
        // for show. The second paints them.
        auto layer = tov::createImageBasedLayer<RecordingTextArea>(reader_, nullptr, speed_, history_, fontNames_,
                                                                   fonts());
        layer->setArea(Area{30, 20, 200, 50});
        layer->appendText(u"AB");
        layer->update();
        showAll(*layer);
        layer->update();
        return layer;
    }
    // Appends one character and lays it out, then shows it and repaints, as
    // the reveal does; the areas invalidated meanwhile.
    static std::vector<lumo::Rect> appendOne(RecordingTextArea& layer, std::u16string_view text) {
        layer.rects.clear();
        layer.appendText(text);
        // The first update lays out the hidden character. The second paints it after show has
        // marked its bounds dirty.
        layer.update();
        show(layer, layer.items().size() - 1);
        layer.update();
        return layer.rects;
    }
};

TEST_F(TextAreaRenderTest, AnUntransformedLayerInvalidatesOnlyTheNewCharacter) {
    auto layer = recordingLayer();
    const std::vector<lumo::Rect> rects = appendOne(*layer, u"C");
    // Item bounds are in layer coordinates. Moving them by the area origin 30, 20 gives the
    // component coordinates that invalidateRect receives.
    const lumo::Rect expected = layer->items()[2]->getBounds().translated(30, 20);
    ASSERT_FALSE(expected.isEmpty());
    // Exactly one rect, the new character's: nothing else on the layer is repainted.
    EXPECT_EQ(rects, std::vector<lumo::Rect>{expected});
    // A hidden character changes nothing on the screen.
    layer->rects.clear();
    layer->appendText(u"D");
    layer->update();
    EXPECT_TRUE(layer->rects.empty());
}

TEST_F(TextAreaRenderTest, ARotationOrAFilterInvalidatesTheWholeLayer) {
    struct Case {
        const char* name;
        std::function<void(TextAreaLayer&)> apply;
    };
    const Case cases[] = {
        {"rotation", [](TextAreaLayer& l) { l.setProperty(tov::imageprop::kAngle, 30); }},
        {"filter",
         [](TextAreaLayer& l) {
             l.setFilter(1, 0, "BOX_BLUR_FILTER", 100);
             l.setProperty(100, 1);
         }},
    };
    for (const Case& c : cases) {
        auto layer = recordingLayer();
        c.apply(*layer);
        // Updated once after the change, so its own invalidation falls before appendOne clears the
        // record.
        layer->update();
        const std::vector<lumo::Rect> rects = appendOne(*layer, u"C");
        const lumo::Rect whole = layer->getBounds();
        ASSERT_FALSE(whole.isEmpty()) << c.name;
        // The whole layer must be among the rects; others may appear too.
        EXPECT_NE(std::find(rects.begin(), rects.end(), whole), rects.end()) << c.name;
    }
}

TEST_F(TextAreaRenderTest, EveryShadowLiesUnderEveryOutlineUnderEveryFace) {
    // The shadow (C) falls back onto the previous character, the outline (B)
    // forward onto the next: drawn item by item, each would cover its
    // neighbour's face.
    CharAtr atr = CharAtr::textDefault();
    atr.size = 32;
    atr.a.color = 0xFFFFFFFF;
    atr.b = CharAtr::Layer{0xFF00C000, {1, 1, 1}, {4, 0}};
    atr.c = CharAtr::Layer{0xFF0000FF, {0, 0, 1}, {-10, 2}};
    layer_->setCharAtr(atr);
    layer_->setArea(Area{0, 0, 200, 50});
    layer_->appendText(u"ABCD");
    showAll(*layer_);
    layer_->update();

    const auto reference = [&](bool byPass) {
        auto canvas = canvas32(200, 50, 0);
        const auto& items = layer_->items();
        // byPass true draws pass 0 for every item, then pass 1, then pass 2. False draws all three
        // passes for one item before the next. The last draw argument is the pass.
        for (int outer = 0; outer < (byPass ? 3 : static_cast<int>(items.size())); ++outer) {
            for (int inner = 0; inner < (byPass ? static_cast<int>(items.size()) : 3); ++inner) {
                const auto& item = items[byPass ? inner : outer];
                item->draw(*canvas, item->penX(), item->penY(), byPass ? outer : inner);
            }
        }
        return pixelsOf(*canvas);
    };
    const std::vector<std::uint32_t> drawn = pixelsOf(*layer_->canvas());
    EXPECT_EQ(drawn, reference(true));
    // The layer matches the pass order and not the item order, so the test tells the two apart.
    EXPECT_NE(drawn, reference(false));
}

TEST_F(TextAreaRenderTest, RubyIsDrawnAboveItsBaseOnceShown) {
    layer_->setArea(Area{0, 0, 200, 60});
    const std::u16string bases[] = {u"\u6f22\u5b57"};
    const std::u16string rubies[] = {u"\u304b\u3093\u3058"};
    layer_->appendRubyText(bases, rubies);
    showAll(*layer_);
    layer_->update();
    const auto& base = *layer_->items()[0];
    ASSERT_NE(base.ruby, nullptr);
    ASSERT_EQ(base.ruby->chars.size(), 3u);
    const auto rubyBand = [&] {
        // Whether any pixel above the base's ink has ink.
        const lumo::Rect ink = base.getBounds();
        const std::vector<std::uint32_t> pixels = pixelsOf(*layer_->canvas());
        for (std::int32_t y = 0; y < ink.y; ++y)
            for (std::int32_t x = 0; x < 200; ++x)
                if (pixels[static_cast<std::size_t>(y) * 200 + x] >> 24) return true;
        return false;
    };
    // The base's ink starts below y 4, leaving rows above it to test.
    ASSERT_GT(base.getBounds().y, 4);
    // The base is shown but its reading is still hidden, so nothing is drawn above the base.
    EXPECT_FALSE(rubyBand());

    // Showing the base does not show its reading. Each ruby character is shown and its bounds are
    // united into the pending area, as show does for items.
    for (const auto& c : base.ruby->chars) {
        auto* ruby = dynamic_cast<tov::textarealayer::Inline*>(c.get());
        ASSERT_NE(ruby, nullptr);
        ruby->setShown(true);
        lumo::uniteRects(layer_->pendingDirty(), layer_->pendingDirty(), ruby->getBounds());
    }
    layer_->update();
    EXPECT_TRUE(rubyBand());
}

TEST_F(TextAreaRenderTest, HiddenItemsAreNotDrawnAndTheBackgroundLiesUnderTheText) {
    layer_->setArea(Area{0, 0, 64, 32});
    layer_->setSingleBackground(0, false, 80, kWhite);
    layer_->appendText(u"AB");
    layer_->update();
    const std::vector<std::uint32_t> hidden = pixelsOf(*layer_->canvas());
    // 64 by 32 over a 16 by 16 white picture at the origin.
    EXPECT_EQ(hidden[0], 0xFFFFFFFFu);
    EXPECT_EQ(hidden[16], 0u);

    CharAtr red = CharAtr::textDefault();
    red.a.color = 0xFFFF0000;
    layer_->setCharAtr(red);
    layer_->appendText(u"C");
    // Only item 2, the red "C", is shown; "A" and "B" stay hidden.
    show(*layer_, 2);
    layer_->update();
    const std::vector<std::uint32_t> shown = pixelsOf(*layer_->canvas());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == hidden[i]) continue;
        ++changed;
        // Only the red character's pixels, at x 16 to 23.
        EXPECT_GE(i % 64, 16u);
        EXPECT_LT(i % 64, 24u);
        // The low 16 bits hold green and blue, which must be zero for the red 0xFFFF0000.
        EXPECT_EQ(shown[i] & 0xFFFF, 0u);
    }
    // At least one pixel must change, so the loop above cannot pass with nothing to check.
    EXPECT_GT(changed, 0u);
}

}  // namespace
}  // namespace velmarin::test
