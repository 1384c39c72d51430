// Golden pictures of whole text areas drawn with the IPA fonts: a horizontal
// and a vertical message window, each with ruby, a shadow, an outline, a
// nine-patch frame and one highlighted range.

#include <string>

#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::CharAtr;
using tov::textarealayer::TextAreaLayer;
using Area = TextAreaLayer::Area;

class TextAreaPictureTest : public TextAreaTest {
protected:
    // A layer drawing with FreeType and the IPA faces.
    std::shared_ptr<TextAreaLayer> fontLayer(bool vertical, const Area& area) {
        auto layer = tov::createImageBasedLayer<TextAreaLayer>(reader_, nullptr, speed_, history_, fontNames_);
        layer->setVertical(vertical);
        layer->setArea(area);
        layer->setTileBackground(0, false, 80, kNinePatch, 10, 8, 10, 8, 1, 1);

        CharAtr ruby = CharAtr::rubyDefault();
        ruby.face = u"IPAPGothic";
        ruby.size = 10;
        ruby.c = CharAtr::Layer{0xC0000000, {0, 0, 1}, {1, 1}};
        layer->setRubyCharAtr(ruby);

        CharAtr text = CharAtr::textDefault();
        text.face = u"IPAPGothic";
        text.size = 20;
        // Face white, outline dark blue, shadow black.
        text.a.color = 0xFFFFFFFF;
        text.b = CharAtr::Layer{0xFF102060, {2, 2, 1}, {0, 0}};
        text.c = CharAtr::Layer{0xA0000000, {1, 1, 1}, {3, 3}};
        layer->setCharAtr(text);

        layer->appendText(u"\u5439\u304f\u98a8\u306b");
        const std::u16string bases[] = {u"\u685c"};
        const std::u16string rubies[] = {u"\u3055\u304f\u3089"};
        layer->appendRubyText(bases, rubies);
        layer->appendText(u"\u306e\u82b1\u3073\u3089\u304c\u821e\u3044\u3001Velmarin ");
        layer->appendLineBreak();
        layer->appendText(u"\u300c\u307e\u305f\u6765\u5e74\u3082\u300d\u3002");
        for (const auto& item : layer->items()) {
            item->setShown(true);
            if (!item->ruby) continue;
            for (const auto& c : item->ruby->chars) dynamic_cast<tov::textarealayer::Inline&>(*c).setShown(true);
        }
        layer->highlightInlineRange(layer->addInlineRange(9, 12));
        lumo::uniteRects(layer->dirty(), layer->dirty(), layer->getFullBounds());
        layer->update();
        return layer;
    }
};

TEST_F(TextAreaPictureTest, HorizontalWindow) {
    auto layer = fontLayer(false, Area{TextAreaLayer::kAreaStart, TextAreaLayer::kAreaStart, 300, 90});
    expectGoldenArea(*layer, "textarea_horizontal.png");
}

TEST_F(TextAreaPictureTest, VerticalWindow) {
    auto layer = fontLayer(true, Area{TextAreaLayer::kAreaStart, TextAreaLayer::kAreaStart, 100, 260});
    expectGoldenArea(*layer, "textarea_vertical.png");
}

}  // namespace
}  // namespace velmarin::test
