/*
 * Tests buttons built on AbstractButton by calling their mouse, key and focus handlers directly
 * from scripts of Steps, then pumping so model changes and actions arrive. The fixture creates
 * each button under a test tree with an EventRecorder for actions and a command of 1, 2, 3; play
 * turns each Step into one handler call and pumps once at the end. Further tests check push,
 * toggle and radio behaviour, preferred size and hit testing with and without a ButtonView,
 * repaint requests for state changes, and where the icon and caption are painted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/MessageQueue.h"
#include "platform/core/WinDefs.h"
#include "image/shapes/PixelAccess.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/FakeFontBackend.h"
#include "screen/compo/FocusListener.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "tests/toolkit/EventRecorder.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "tests/toolkit/WidgetFixtures.h"
#include "toolkit/shapes/FilledRectShape.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/Buttons.h"

namespace lumo::zaf {
namespace {

using velmarin::test::WidgetTree;

using velmarin::test::pump;

// Steps of a script: mouse events as the routing delivers them, keys and focus.
enum Step { kEnter, kEnterHeld, kLeave, kDown, kUp, kEnterKeyDown, kEnterKeyUp, kOtherKeyUp, kFocus, kBlur, kDisable };

class ButtonTest : public velmarin::test::GlobalSheetTest {
protected:
    ButtonTest() {
        KeyBindings bindings;
        bindings.setBasicDefaults();
        // Installs basic key bindings as current; the kEnterKeyDown step expects key() to claim
        // Enter.
        KeyBindings::setCurrent(bindings);
        tree_.root->setBounds(0, 0, 100, 100);
    }
    ~ButtonTest() override { pump(); }

    template <class Button>
    Button* make(bool command = true) {
        auto* button = new Button(tree_.root, "", "");
        // Drops the creator's reference, leaving the tree's; callers remove the button from the
        // tree when done.
        button->release();
        button->setBounds(0, 0, 20, 10);
        button->getModel().addActionListener(&recorder_);
        // The command values come back in actions; without them a click posts no action.
        if (command) button->getModel().setActionCommand(1, 2, 3);
        return button;
    }

    static void play(AbstractButton& button, std::initializer_list<Step> steps) {
        for (Step step : steps) {
            // Fresh events each step, so a held button state or a changed key kind never carries
            // into the next step.
            imagecompo::RoutedMouseEvent mouse;
            mouse.source = &button;
            imagecompo::KeyEvent key{&button, imagecompo::KeyEvent::kPressed, VK_RETURN, false, 0};
            imagecompo::FocusEvent focus{};
            switch (step) {
                // A held left button, then handled like a plain enter.
                case kEnterHeld: mouse.buttonState = MK_LBUTTON; [[fallthrough]];
                case kEnter: {
                    imagecompo::RoutedMouseEventArgs args(mouse);
                    button.mouseEnter(args);
                    EXPECT_TRUE(args.handled);
                    break;
                }
                case kLeave: {
                    imagecompo::RoutedMouseEventArgs args(mouse);
                    button.mouseLeave(args);
                    break;
                }
                case kDown: {
                    imagecompo::RoutedMouseEventArgs args(mouse);
                    button.mouseLeftButtonDown(args);
                    break;
                }
                case kUp: {
                    imagecompo::RoutedMouseEventArgs args(mouse);
                    button.mouseLeftButtonUp(args);
                    break;
                }
                case kEnterKeyDown:
                    // Checks that the bindings claim Enter, then delivers the press.
                    EXPECT_TRUE(button.key(key));
                    button.keyPressed(key);
                    break;
                case kEnterKeyUp:
                    key.kind = imagecompo::KeyEvent::kReleased;
                    button.keyReleased(key);
                    break;
                case kOtherKeyUp:
                    key.kind = imagecompo::KeyEvent::kReleased;
                    key.keyCode = 'A';
                    // 'A' is not bound, so key() declines it; its release must leave a held Enter
                    // press alone.
                    EXPECT_FALSE(button.key(key));
                    button.keyReleased(key);
                    break;
                case kFocus: button.focusGained(focus); break;
                case kBlur: button.focusLost(focus); break;
                case kDisable: button.getModel().setEnabled(false); break;
            }
        }
        // One pump after the whole script delivers queued changes and actions before the caller
        // checks them.
        pump();
    }

    WidgetTree tree_;
    velmarin::test::EventRecorder recorder_;
};

TEST_F(ButtonTest, PushButtonScripts) {
    struct Case {
        const char* name;
        std::initializer_list<Step> steps;
        std::size_t actions;
        int look;
    };
    // A press begun outside ends in no action; focus alone makes the key cases look hovered, and
    // losing focus while Enter is held drops the press with no action and a normal look.
    const Case cases[] = {
        {"click", {kEnter, kDown, kUp}, 1, ButtonModel::kLookHovered},
        {"press, leave, re-enter, release", {kEnter, kDown, kLeave, kEnterHeld}, 0, ButtonModel::kLookPressedHovered},
        {"... and release", {kEnter, kDown, kLeave, kEnterHeld, kUp}, 0, ButtonModel::kLookHovered},
        {"enter held from outside", {kEnterHeld, kUp}, 0, ButtonModel::kLookHovered},
        {"enter key press", {kFocus, kEnterKeyDown}, 0, ButtonModel::kLookPressedHovered},
        {"enter key release", {kFocus, kEnterKeyDown, kEnterKeyUp}, 1, ButtonModel::kLookHovered},
        {"other key release", {kFocus, kEnterKeyDown, kOtherKeyUp}, 0, ButtonModel::kLookPressedHovered},
        {"focus lost while held", {kFocus, kEnterKeyDown, kBlur, kEnterKeyUp}, 0, ButtonModel::kLookNormal},
        {"disabled ignores presses", {kDisable, kEnter, kDown, kUp}, 0, ButtonModel::kLookDisabled},
    };
    for (const Case& c : cases) {
        recorder_.actions.clear();
        PushButton* button = make<PushButton>();
        play(*button, c.steps);
        EXPECT_EQ(recorder_.actions.size(), c.actions) << c.name;
        EXPECT_EQ(button->getModel().getLookState(), c.look) << c.name;
        if (!recorder_.actions.empty()) {
            EXPECT_EQ(recorder_.actions[0].source, static_cast<const void*>(button)) << c.name;
            // value2 is the 2 from the command set in make.
            EXPECT_EQ(recorder_.actions[0].value2, 2);
        }
        // Each case gets a new button; removing the old one keeps earlier buttons out of later
        // cases.
        tree_.root->removeChild(button);
    }
}

TEST_F(ButtonTest, WithoutCommandAClickActsOnNothing) {
    PushButton* button = make<PushButton>(false);
    play(*button, {kEnter, kDown, kUp, kFocus, kEnterKeyDown, kEnterKeyUp});
    EXPECT_TRUE(recorder_.actions.empty());
}

TEST_F(ButtonTest, DisablingAPressedButtonIsOneChange) {
    velmarin::test::EventRecorder changes;
    PushButton* button = make<PushButton>();
    play(*button, {kEnter, kDown});
    // Listening only from here leaves the earlier enter and press changes out of the count.
    button->getModel().addChangeListener(&changes);
    // The release after disabling changes nothing more and posts no action.
    play(*button, {kDisable, kUp});
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.changes[0].changed,
              ButtonModel::kEnabled | ButtonModel::kArmed | ButtonModel::kPressed | ButtonModel::kRollover);
    EXPECT_EQ(changes.changes[0].source, static_cast<const void*>(button));
    EXPECT_TRUE(recorder_.actions.empty());
}

TEST_F(ButtonTest, ToggleFlipsOnPressAndActsOnRelease) {
    ToggleButton* toggle = make<ToggleButton>();
    // A toggle flips its selection on the press, but its action waits for the release.
    play(*toggle, {kEnter, kDown});
    EXPECT_TRUE(toggle->getModel().isSelected());
    EXPECT_TRUE(recorder_.actions.empty());
    play(*toggle, {kUp});
    EXPECT_EQ(recorder_.actions.size(), 1u);
    // The Enter key press flips it back off.
    play(*toggle, {kFocus, kEnterKeyDown});
    EXPECT_FALSE(toggle->getModel().isSelected());
}

TEST_F(ButtonTest, RadioSelectsOnlyOnACompletedClick) {
    RadioButton* radio = make<RadioButton>();
    // Leaving before the release neither selects nor acts.
    play(*radio, {kEnter, kDown, kLeave, kUp});
    EXPECT_FALSE(radio->getModel().isSelected());
    EXPECT_TRUE(recorder_.actions.empty());
    play(*radio, {kEnter, kDown, kUp});
    EXPECT_TRUE(radio->getModel().isSelected());
    EXPECT_EQ(recorder_.actions.size(), 1u);
    // A second click keeps it selected.
    play(*radio, {kDown, kUp});
    EXPECT_TRUE(radio->getModel().isSelected());
    RadioButton* byKey = make<RadioButton>();
    // By key, the press alone selects the radio, with no release step.
    play(*byKey, {kFocus, kEnterKeyDown});
    EXPECT_TRUE(byKey->getModel().isSelected());
}

TEST_F(ButtonTest, WithoutViewPaintsNothingAndTakesEveryPoint) {
    PushButton* button = make<PushButton>();
    // With no view set, nothing contributes to the preferred size.
    EXPECT_EQ(button->getPreferredSize(), (Size{0, 0}));
    EXPECT_TRUE(button->acceptsPoint(5, 5));
    EXPECT_TRUE(button->isFocusable());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(ButtonTest, PreferredSizeTakesTheLargerInsetsAndTheIcon) {
    PushButton* button = make<PushButton>();
    auto view = std::make_shared<ButtonView>();
    SideColors colors;
    // Unbounded insets: the shape's minimum alone.
    view->shapes[ButtonModel::kLookNormal] =
        std::make_shared<FilledRectShape>(colors, Insets{1, 5, 2, 1000000}, Insets{1, 1, 1, 1});
    button->setView(view);
    button->setIcon(velmarin::test::markedImage(12, 9, 0xFF00FF00u));
    // Size 2 x 2 is the minimum insets, 1 + 1 each way, with the 12 x 9 icon not counted.
    EXPECT_EQ(button->getPreferredSize(), (Size{2, 2}));
    auto finite = std::make_shared<ButtonView>();
    finite->shapes[ButtonModel::kLookNormal] =
        std::make_shared<FilledRectShape>(colors, Insets{1, 5, 2, 0}, Insets{1, 1, 1, 1});
    button->setView(finite);
    // No padding in the empty sheet: insets 1, 5, 2, 0 around the 12 x 9 icon.
    EXPECT_EQ(button->getPreferredSize(), (Size{1 + 12 + 2, 5 + 9}));
    // Without a shape for the look, nothing is painted and the bounds are hit.
    button->getModel().setEnabled(false);
    EXPECT_TRUE(button->acceptsPoint(3, 3));
    // With no shape for the disabled look, the view adds no insets.
    EXPECT_EQ(button->getViewInsets(), (Insets{}));
}

// A root that keeps the areas its children report dirty.
class RecordingRoot : public velmarin::test::TestWidget {
public:
    // Built with no parent, so it acts as the root that collects invalidations.
    RecordingRoot() : TestWidget(nullptr, Options{}) {}
    // Records instead of repainting, so the test can compare exact dirty areas.
    void invalidateRect(const Rect& rect) override { rects.push_back(rect); }
    std::vector<Rect> rects;
};

TEST_F(ButtonTest, AStateChangeRepaintsUnlessAnOpaqueChildHidesTheButton) {
    auto* root = new RecordingRoot;
    root->setBounds(0, 0, 100, 100);
    auto* button = new PushButton(root, "", "");
    button->release();
    button->setPosition(10, 20);
    button->setBounds(0, 0, 20, 10);
    pump();
    root->rects.clear();
    button->getModel().setRollover(true);
    pump();
    // Offset (10, 20) and size 20 x 10 give a dirty rectangle covering the button's whole area in
    // root coordinates.
    EXPECT_EQ(root->rects, (std::vector<Rect>{Rect{10, 20, 20, 10}}));

    velmarin::test::TestWidget::Options o;
    o.focusable = false;
    velmarin::test::TestWidget* cover = velmarin::test::addWidget(button, o);
    cover->setBounds(0, 0, 20, 10);
    // An opaque child covering all 20 x 10 hides every pixel of the button, so its look change
    // asks for no repaint.
    cover->setOpaque(true);
    pump();
    root->rects.clear();
    button->getModel().setRollover(false);
    pump();
    EXPECT_TRUE(root->rects.empty());
    // A cover that leaves a strip uncovered lets the change through.
    cover->setBounds(0, 0, 19, 10);
    pump();
    root->rects.clear();
    button->getModel().setRollover(true);
    pump();
    EXPECT_FALSE(root->rects.empty());
    // Drops the reference taken by new; unlike the buttons, the root has no parent to hold it.
    root->release();
}

TEST_F(ButtonTest, TheIconsDrawingOriginSitsOnTheAnchorAndTheCaptionFollowsIt) {
    constexpr image::ColorARGB kBody = 0xFF000080u;
    constexpr image::ColorARGB kIcon = 0xFF00FF00u;
    PushButton* button = make<PushButton>();
    button->setBounds(0, 0, 40, 20);
    auto view = std::make_shared<ButtonView>();
    SideColors colors;
    colors.left = colors.top = colors.right = colors.bottom = colors.body = kBody;
    // Zero insets, so the body colour fills all 40 x 20 and anything else painted stands out
    // against it.
    view->shapes[ButtonModel::kLookNormal] =
        std::make_shared<FilledRectShape>(colors, Insets{0, 0, 0, 0}, Insets{0, 0, 0, 0});
    view->textLeft[ButtonModel::kLookNormal] = 3;
    view->textTop[ButtonModel::kLookNormal] = 1;
    view->textColor[ButtonModel::kLookNormal] = 0xFFFFFFFFu;
    image::GlyphCache cache;
    TextRenderer::Settings settings;
    settings.face = u"Fake";
    settings.height = 12;
    view->textRenderer = std::make_shared<TextRenderer>(settings, std::make_unique<image::test::FakeFontBackend>(), cache);
    button->setView(view);
    // A 4 x 4 icon whose raw (0, 0), the white pixel, lies 2 right of and
    // 1 below its drawing origin.
    std::shared_ptr<image::Image> icon = velmarin::test::markedImage(4, 4, kIcon);
    icon->setOffset(-2, -1);
    button->setIcon(icon);
    button->setText(u"H");

    // The canvas matches the button's 40 x 20 size, and the pixel checks below use button
    // coordinates.
    screen2d::Canvas canvas(std::shared_ptr<image::ImageBitmap>(velmarin::test::blackCanvas(40, 20)));
    button->paintSelf(canvas);
    const image::ImageBitmap& out = *canvas.getImage();
    // The anchor: (3, 1 + (20 - 4) / 2) = (3, 9); raw (0, 0) lands on (5, 10).
    EXPECT_EQ(image::getPixelRGB(out, 5, 10), 0xFFFFFFu);
    // Raw (3, 3) of the 4 x 4 icon lands at (8, 13); (4, 10), (5, 9) and (9, 13) lie just outside
    // the icon and show the body.
    EXPECT_EQ(image::getPixelRGB(out, 8, 13), 0x00FF00u);
    EXPECT_EQ(image::getPixelRGB(out, 4, 10), 0x000080u);
    EXPECT_EQ(image::getPixelRGB(out, 5, 9), 0x000080u);
    EXPECT_EQ(image::getPixelRGB(out, 9, 13), 0x000080u);
    // The caption's box starts at the icon's right edge, 4 + 2 = 6, and is
    // moved by the same offset 3: its ink begins one pixel past x = 9.
    std::int32_t firstInk = -1;
    // Scans column by column from the left, skipping body, icon and the white marker, so the first
    // other colour marks the caption's leftmost ink.
    for (std::int32_t x = 0; x < 40 && firstInk < 0; ++x)
        for (std::int32_t y = 0; y < 20; ++y) {
            const std::uint32_t rgb = image::getPixelRGB(out, x, y);
            if (rgb != 0x000080u && rgb != 0x00FF00u && !(x == 5 && y == 10)) {
                firstInk = x;
                break;
            }
        }
    EXPECT_EQ(firstInk, 10);
    // The preferred size counts the icon from its drawing origin: 6 x 5.
    EXPECT_EQ(button->getPreferredSize().width, 6 + view->textRenderer->measureTextWithMode(u"H", 2).width);
    view->textRenderer.reset();  // it draws through the local glyph cache
}

}  // namespace
}  // namespace lumo::zaf
