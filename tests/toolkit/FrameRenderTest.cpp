/*
 * Paints a frame holding a caption and three buttons once for each of five looks of the middle
 * button, and compares every picture with a stored golden image. The sizes, shapes and colours
 * come from the stylesheet, and the fixture supplies a text renderer over a fake font backend and
 * a glyph cache, with drawing forced onto the portable paths. Each look builds a fresh screen
 * tree, opens, packs and places the frame, and sets the middle button's model or focus. It then
 * pumps queued work and paints the root onto a black 100 x 96 canvas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "image/shapes/PixelAccess.h"
#include "platform/core/MessageQueue.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/FakeFontBackend.h"
#include "tests/support/SimdSwitch.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "tests/toolkit/ToolkitObjectFactory.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Frame.h"
#include "toolkit/widgets/TextLabel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addToolkitRules;
using velmarin::test::TestWidget;
using velmarin::test::WidgetTree;

// A frame with a client area holds a caption and a column of three buttons.
constexpr const char* kFrameSheet = R"(
edge = #ffc0c0c0;
Frame {
    width: 90px; height: 86px;
    padding-left: 3px; padding-top: 3px; padding-right: 3px; padding-bottom: 3px;
    background-shape: FilledRectShape { color: #ff404040; color-body: #ff202020; border-width: 1px; };
    view: FrameView { client-shape: FilledRectShape { color: #ff304050; color-body: #ff304050; border-width: 0px; }; };
    layout: FlowLayout { flow-dir: 1; gap-col: 3px; maximize-line-height: 1; };
}
TextLabel { height: 16px; text-color: #ffffff80; }
PushButton {
    height: 18px;
    padding-left: 3px; padding-right: 3px;
    view: ButtonView {
        shape-normal: FilledRectShape { color: edge; color-body: #ff3070c0; border-width: 1px; };
        shape-hovered: FilledRectShape { color: edge; color-body: #ff4090e0; border-width: 1px; };
        shape-preshov: FilledRectShape { color: #ffffffff; color-body: #ff205090; border-width: 2px; };
        shape-disabled: FilledRectShape { color: #ff606060; color-body: #ff505050; border-width: 1px; };
        text-color: #ffffffff; text-color-disabled: #ff909090;
        text-left-preshov: 1; text-top-preshov: 1;
    };
}
)";

class FrameRenderTest : public velmarin::test::GlobalSheetTest {
protected:
    // The sheet's button view holds a renderer over this fixture's cache.
    ~FrameRenderTest() override { sheet().clear(); }

    // Each call makes a new renderer of the 12-pixel "Fake" face. All of them share this fixture's
    // font state and glyph cache, so the label and buttons draw from one cache.
    std::shared_ptr<TextRenderer> renderer() {
        TextRenderer::Settings s;
        s.face = u"Fake";
        s.height = 12;
        return std::make_shared<TextRenderer>(s, std::make_unique<image::test::FakeFontBackend>(font_), cache_);
    }

    // The fake font state is shared through this pointer with every backend that renderer()
    // creates.
    std::shared_ptr<image::test::FakeFontState> font_ = std::make_shared<image::test::FakeFontState>();
    image::GlyphCache cache_;
    // Drawn with the portable paths: the same pictures on every processor.
    velmarin::test::SimdSwitch portable_{false};
};

TEST_F(FrameRenderTest, FrameWithLabelAndButtonsInEachLook) {
    addToolkitRules(kFrameSheet);
    const std::shared_ptr<TextRenderer> font = renderer();
    const std::string looks[] = {"normal", "hover", "pressed", "focused", "disabled"};
    // A new screen, frame and set of widgets is made for each look, so no state from the previous
    // look remains when the next one is painted.
    for (const std::string& look : looks) {
        TestWidget::Options o;
        o.type = "Screen";
        WidgetTree screen(o);
        screen.root->setBounds(0, 0, 100, 96);
        screen.root->requestFocus();
        auto* frame = new Frame(screen.root, "", "");
        auto* label = new TextLabel(frame, "", "");
        label->setTextRenderer(font);
        label->setText(u"Pick");
        PushButton* buttons[3];
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new PushButton(frame, "", "");
            buttons[i]->getView()->textRenderer = font;
            buttons[i]->setText(i == 1 ? u"Middle" : u"AB");
            buttons[i]->release();
        }
        label->release();
        // The frame is opened, then packed, then placed at (5, 5). Within the 100 x 96 canvas,
        // this leaves room for the sheet's 90 x 86 frame with 5 pixels on each side.
        frame->open(true);
        frame->pack();
        frame->placeAt(5, 5);
        // The middle button shows the look.
        ButtonModel& model = buttons[1]->getModel();
        if (look == "hover") model.setRollover(true);
        // The pressed look needs rollover, armed and pressed together on the model.
        if (look == "pressed") {
            model.setRollover(true);
            model.setArmed(true);
            model.setPressed(true);
        }
        if (look == "focused") buttons[1]->requestFocus();
        if (look == "disabled") model.setEnabled(false);
        // Queued changes from opening, placing and setting the look are delivered before painting,
        // so the picture shows their result.
        velmarin::test::pump();

        screen2d::Canvas canvas(std::shared_ptr<image::ImageBitmap>(velmarin::test::blackCanvas(100, 96)));
        screen.root->paintArea(canvas);
        // One golden file is kept per look, for example frame_buttons_pressed.png.
        velmarin::test::expectGoldenCanvas("frame_buttons_" + look + ".png", *canvas.getImage());
        // The frame is closed and released before the next look builds its own screen.
        frame->close();
        frame->release();
    }
}

}  // namespace
}  // namespace lumo::zaf
