/*
 * Checks the factory that turns object notation in a style sheet into shapes, layouts, insets,
 * widget views and text renderers. Each case wraps one object in a one-rule sheet for the type
 * Probe and parses it with StyleSheetObjectFactory and a fake image-name translator. It then reads
 * the property back through a fresh Probe component and unwraps the std::any by exact type with
 * held. Shapes are also checked by drawing them on a 9 x 9 white canvas and sampling one pixel per
 * side and one in the body. Creation that fails must come back as a parse error that names the
 * type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/shapes/PixelAccess.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "toolkit/layout/FlowLayout.h"
#include "toolkit/layout/GridLayout.h"
#include "toolkit/layout/OverLayout.h"
#include "toolkit/shapes/CompositeShape.h"
#include "toolkit/shapes/FilledRectShape.h"
#include "toolkit/shapes/SingleImageShape.h"
#include "toolkit/shapes/TiledImageShape.h"
#include "toolkit/style/StringImageIdTranslator.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/style/StyleSheetObjectFactory.h"
#include "toolkit/style/StyledComponent.h"
#include "toolkit/text/TextRenderer.h"
#include "toolkit/widgets/ButtonView.h"
#include "toolkit/widgets/EditBoxView.h"
#include "toolkit/widgets/FrameView.h"
#include "toolkit/widgets/ScrollTrackView.h"
#include "toolkit/widgets/SliderView.h"
#include "toolkit/zssl/Parser.h"

namespace lumo::zaf {
namespace {

// "mark" is image 7; every other name is unknown.
class FakeTranslator : public StringImageIdTranslator {
public:
    // Maps only "mark" to 7 and every other name to -1, the same result an unknown name gives.
    std::int32_t translate(const std::string& name) override { return name == "mark" ? 7 : -1; }
};

// Parses "Probe { value: <object>; }" through the factory and gives the value.
struct Parsed {
    // ok stays false, and value stays empty, when parsing fails.
    bool ok = false;
    zssl::ParseError error;
    StyleValue value;
};

// Wraps the object in a rule for the type Probe, so a component of that type picks up the value.
// The translator may be null.
Parsed parseObject(const std::string& object, StringImageIdTranslator* translator) {
    const std::string text = "Probe { value: " + object + "; }";
    StyleSheet sheet;
    StyleSheetObjectFactory factory(translator);
    io::MemoryInputStream in(text.data(), text.data() + text.size());
    Parsed parsed;
    parsed.ok = zssl::parse(in, &parsed.error, sheet, factory);
    if (parsed.ok) {
        // The rule's selector is the type, so an unnamed Probe with no class matches it; the
        // component exists only for the lookup.
        auto* probe = new StyledComponent("", "", "Probe");
        parsed.value = sheet.findProperty(probe, "value");
        probe->release();
    }
    return parsed;
}

template <class T>
T held(const StyleValue& value) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The failure
    // names the held type, and a default T lets the check go on.
    const T* p = std::any_cast<T>(&value);
    EXPECT_NE(p, nullptr) << "held type is " << value.type().name();
    return p ? *p : T{};
}

using ShapePtr = std::shared_ptr<Shape>;

// The colour of each side and of the body of a 9 x 9 bordered shape drawn over white.
struct Sides {
    // Pixel values are compared as 0xRRGGBB, with no alpha.
    std::uint32_t left, top, right, bottom, body;
};
// The canvas is filled white before drawing at full opacity, so any pixel a shape leaves unpainted
// reads 0xFFFFFF. Samples are the middle of each edge, (0,4), (4,0), (8,4) and (4,8), and the
// centre (4,4).
Sides drawnSides(Shape& shape) {
    auto canvas = velmarin::test::blackCanvas(9, 9);
    canvas->fillRect(0, 0, 9, 9, 0xFFFFFFFFu);
    shape.draw(*canvas, Rect{0, 0, 9, 9}, 255);
    return {image::getPixelRGB(*canvas, 0, 4), image::getPixelRGB(*canvas, 4, 0), image::getPixelRGB(*canvas, 8, 4),
            image::getPixelRGB(*canvas, 4, 8), image::getPixelRGB(*canvas, 4, 4)};
}

// One parse case: a label for failures, the object text, and a check run on the parsed value.
struct Case {
    const char* what;
    std::string object;
    std::function<void(const StyleValue&)> check;
};

class StyleSheetObjectFactoryTest : public testing::Test {
protected:
    FakeTranslator translator_;
};

TEST_F(StyleSheetObjectFactoryTest, ObjectsTakeTheirPropertiesAndDefaults) {
    const std::vector<Case> cases = {
        {"a bare number is an image id as it stands", "SingleImageShape { image: 42; }",
         [](const StyleValue& v) { EXPECT_NE(std::dynamic_pointer_cast<SingleImageShape>(held<ShapePtr>(v)), nullptr); }},
        {"an image name is translated", "ImageId { name: \"mark\"; }",
         [](const StyleValue& v) { EXPECT_EQ(held<std::int32_t>(v), 7); }},
        {"a bare number is not translated", "ImageId { name: 42; }",
         [](const StyleValue& v) { EXPECT_EQ(held<std::int32_t>(v), 42); }},
        {"an unknown name is -1 and ImageId still succeeds", "ImageId { name: \"other\"; }",
         [](const StyleValue& v) { EXPECT_EQ(held<std::int32_t>(v), -1); }},
        {"nine images make a nine-patch",
         "TiledImageShape { image-lt: 1; image-rt: 2; image-lb: 3; image-rb: 4; image-t: 5; image-l: 6; "
         "image-r: 7; image-b: 8; image-c: \"mark\"; inset: Insets { size: 2; r: 4; }; }",
         [](const StyleValue& v) {
             const ShapePtr shape = held<ShapePtr>(v);
             ASSERT_NE(std::dynamic_pointer_cast<TiledImageShape>(shape), nullptr);
             // size 2 sets all four insets and r then raises the right to 4; Insets lists left,
             // top, right, bottom.
             EXPECT_EQ(shape->getInsets(), (Insets{2, 2, 4, 2}));
         }},
        {"only color-lt: left and top in it, the rest in the default colour",
         "FilledRectShape { color-lt: #ff00ff00; color-body: #ff0000ff; border-width: 2px; }",
         [](const StyleValue& v) {
             const Sides s = drawnSides(*held<ShapePtr>(v));
             // color-lt paints the left and top borders green. Right and bottom fall to the
             // default colour, opaque black, which reads 0x000000 over white. The body uses
             // color-body.
             EXPECT_EQ(s.left, 0x00FF00u);
             EXPECT_EQ(s.top, 0x00FF00u);
             EXPECT_EQ(s.right, 0x000000u);
             EXPECT_EQ(s.bottom, 0x000000u);
             EXPECT_EQ(s.body, 0x0000FFu);
         }},
        {"each side falls back to its half, the body to color",
         "FilledRectShape { color: #ff102030; color-rb: #ffff0000; color-top: #ff00ff00; border-width: 1px; }",
         [](const StyleValue& v) {
             const Sides s = drawnSides(*held<ShapePtr>(v));
             // color-rb paints right and bottom. color-top overrides only the top half of
             // color-lt, which is unset, so left takes color. The body also takes color when
             // color-body is absent.
             EXPECT_EQ(s.left, 0x102030u);
             EXPECT_EQ(s.top, 0x00FF00u);
             EXPECT_EQ(s.right, 0xFF0000u);
             EXPECT_EQ(s.bottom, 0xFF0000u);
             EXPECT_EQ(s.body, 0x102030u);
         }},
        {"border width 3 gives insets 3,3,3,3", "FilledRectShape { border-width: 3px; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getInsets(), (Insets{3, 3, 3, 3})); }},
        {"a left border of 5 gives insets 5,3,3,3", "FilledRectShape { border-width: 3; border-left-width: 5px; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getInsets(), (Insets{5, 3, 3, 3})); }},
        {"the four inset sides fill in an inset that is no Insets value",
         "FilledRectShape { border-width: 3px; inset: 9px; inset-left: 1px; inset-bottom: 2px; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getInsets(), (Insets{1, 3, 3, 2})); }},
        {"an Insets value hides the four sides",
         "FilledRectShape { inset: Insets { l: 1; t: 2; r: 3; b: 4; }; inset-left: 9px; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getInsets(), (Insets{1, 2, 3, 4})); }},
        {"a percentage gives the default", "RoundRectShape { border-width: 50%; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getInsets(), (Insets{1, 1, 1, 1})); }},
        {"a round rectangle's inset defaults to its border width", "RoundRectShape { border-width: 4px; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getInsets(), (Insets{4, 4, 4, 4})); }},
        {"a triangle rectangle's inset defaults to its border widths",
         "TriangleInFilledRectShape { border-width: 2px; border-bottom-width: 6px; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getInsets(), (Insets{2, 2, 2, 6})); }},
        {"checked rectangle and circles", "CheckedRectShape { box-size: 12px; box-margin: 2px; }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getMinWidth(), 16); }},
        {"double circle defaults: radius 8 and margin 4", "DoubleCircleShape { }",
         [](const StyleValue& v) { EXPECT_EQ(held<ShapePtr>(v)->getMinWidth(), 25); }},
        {"a composite of two shapes",
         "CompositeShape { bottom-shape: FilledRectShape { }; top-shape: RoundRectShape { }; inset: Insets { size: 1; }; }",
         [](const StyleValue& v) {
             const ShapePtr shape = held<ShapePtr>(v);
             ASSERT_NE(std::dynamic_pointer_cast<CompositeShape>(shape), nullptr);
             // The composite's own inset comes from its Insets value.
             EXPECT_EQ(shape->getInsets(), (Insets{1, 1, 1, 1}));
         }},
        {"layouts are held as Layout", "FlowLayout { gap-col: 10%; }",
         [](const StyleValue& v) { EXPECT_NE(std::dynamic_pointer_cast<FlowLayout>(held<std::shared_ptr<Layout>>(v)), nullptr); }},
        {"grid layout", "GridLayout { cols: 3; }",
         [](const StyleValue& v) { EXPECT_NE(std::dynamic_pointer_cast<GridLayout>(held<std::shared_ptr<Layout>>(v)), nullptr); }},
        {"over layout", "OverLayout { }",
         [](const StyleValue& v) { EXPECT_NE(std::dynamic_pointer_cast<OverLayout>(held<std::shared_ptr<Layout>>(v)), nullptr); }},
        {"insets by size and sides", "Insets { size: 3px; t: 1; b: 50%; }",
         [](const StyleValue& v) { EXPECT_EQ(held<Insets>(v), (Insets{3, 1, 3, 3})); }},
        {"ButtonView: shape-preshov serves looks 2 and 5, shape the others",
         "ButtonView { shape: FilledRectShape { }; shape-preshov: RoundRectShape { }; }",
         [](const StyleValue& v) {
             const auto view = held<std::shared_ptr<ButtonView>>(v);
             ASSERT_NE(view, nullptr);
             const ShapePtr plain = view->shapes[0];
             // Looks 2 and 5 take shape-preshov; every other look shares the one shape object.
             const ShapePtr pressed = view->shapes[2];
             ASSERT_NE(plain, nullptr);
             ASSERT_NE(pressed, nullptr);
             EXPECT_NE(plain, pressed);
             for (int look : {0, 1, 3, 4, 6}) EXPECT_EQ(view->shapes[look], plain) << "look " << look;
             EXPECT_EQ(view->shapes[5], pressed);
         }},
        {"ButtonView: colours and offsets fall back through the shared and down values",
         "ButtonView { text-color: #ff112233; text-color-preshov: #ff445566; text-left: 3px; text-left-down: 4px; "
         "text-top-down: 2px; text-top-preshov: 7px; text-align-hor: 2; }",
         [](const StyleValue& v) {
             const auto view = held<std::shared_ptr<ButtonView>>(v);
             ASSERT_NE(view, nullptr);
             // Colours: looks 2 and 5 take the preshov value and the rest the base. Left offset:
             // looks 2 to 5 take the down value 4 and the rest the base 3. Top offset: the unset
             // base gives 0, down gives 2 at looks 3 and 4, and preshov's 7 wins at 2 and 5.
             EXPECT_EQ(view->textColor[0], 0xFF112233u);
             EXPECT_EQ(view->textColor[2], 0xFF445566u);
             EXPECT_EQ(view->textColor[5], 0xFF445566u);
             EXPECT_EQ(view->textColor[6], 0xFF112233u);
             EXPECT_EQ(view->textLeft, (ButtonView::PerLook<std::int32_t>{3, 3, 4, 4, 4, 4, 3}));
             EXPECT_EQ(view->textTop, (ButtonView::PerLook<std::int32_t>{0, 0, 7, 2, 2, 7, 0}));
             EXPECT_EQ(view->alignHorizontal, 2);
             // Vertical alignment defaults to 1, and no text renderer is set unless one is given.
             EXPECT_EQ(view->alignVertical, 1);
             EXPECT_EQ(view->textRenderer, nullptr);
         }},
        {"EditBoxView states fall back to the shared shape and colour",
         "EditBoxView { shape: FilledRectShape { }; shape-focused: RoundRectShape { }; text-color-disabled: #ff808080; }",
         [](const StyleValue& v) {
             const auto view = held<std::shared_ptr<EditBoxView>>(v);
             ASSERT_NE(view, nullptr);
             // The disabled state has no shape of its own and shares the normal one, while the
             // focused state gets its own.
             EXPECT_EQ(view->shapes[EditBoxView::kNormal], view->shapes[EditBoxView::kDisabled]);
             EXPECT_NE(view->shapes[EditBoxView::kNormal], view->shapes[EditBoxView::kFocused]);
             // The normal text colour defaults to opaque black; the caret defaults to width 3 and
             // height -1.
             EXPECT_EQ(view->textColor[EditBoxView::kNormal], 0xFF000000u);
             EXPECT_EQ(view->textColor[EditBoxView::kDisabled], 0xFF808080u);
             EXPECT_EQ(view->caretWidth, 3);
             EXPECT_EQ(view->caretHeight, -1);
         }},
        {"FrameView holds its client shape", "FrameView { client-shape: FilledRectShape { }; }",
         [](const StyleValue& v) {
             const auto view = held<std::shared_ptr<FrameView>>(v);
             ASSERT_NE(view, nullptr);
             EXPECT_NE(view->getClientShape(), nullptr);
         }},
        {"SliderView is held as its base, with its defaults", "SliderView { vertical: 1; track-length: 50px; }",
         [](const StyleValue& v) {
             const auto view = std::dynamic_pointer_cast<SliderView>(held<std::shared_ptr<SliderViewBase>>(v));
             ASSERT_NE(view, nullptr);
             EXPECT_TRUE(view->isVertical());
             // 17 x 67 is the default 17-pixel thumb beside a vertical track of 50 plus the
             // 17-pixel thumb height.
             EXPECT_EQ(view->getPreferredSize(), (Size{17, 67}));
         }},
        {"ScrollTrackView is held as its base", "ScrollTrackView { inverted: 1; thumb-button-view: ButtonView { }; }",
         [](const StyleValue& v) {
             const auto view = std::dynamic_pointer_cast<ScrollTrackView>(held<std::shared_ptr<SliderViewBase>>(v));
             ASSERT_NE(view, nullptr);
             EXPECT_TRUE(view->isInverted());
             // ScrollTrackView takes inverted from its properties and stays horizontal unless told
             // otherwise.
             EXPECT_FALSE(view->isVertical());
         }},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels each failure with the case's text. A parse failure ends the whole
        // test, so later cases are not run.
        SCOPED_TRACE(c.what);
        const Parsed parsed = parseObject(c.object, &translator_);
        ASSERT_TRUE(parsed.ok) << parsed.error.message;
        c.check(parsed.value);
    }
}

TEST_F(StyleSheetObjectFactoryTest, TextRendererDecorationDefaults) {
    struct Row {
        std::string properties;
        std::int32_t blurWidth, blurHeight, blurScale, shiftX;
    };
    // Each row gives the TextRenderer properties and the expected blur width, blur height, blur
    // scale and shift. An empty row keeps all defaults; mode 1 shifts by 2, and mode 2 blurs 2 x 2
    // at scale 2 unless sized or scaled otherwise.
    const std::vector<Row> rows = {
        {"", 0, 0, 1, 0},
        {"decoration-mode: 1;", 0, 0, 1, 2},
        {"decoration-mode: 2;", 2, 2, 2, 0},
        {"decoration-mode: 2; decor-blur-width: 4; decor-blur-height: 1;", 4, 1, 2, 0},
        // 1 x 1 / 10 would be 0, which is kept at 1.
        {"decoration-mode: 2; decor-blur-width: 0; decor-blur-height: 0;", 0, 0, 1, 0},
        {"decoration-mode: 2; decor-blur-scale: 5;", 2, 2, 5, 0},
        // Blurs of every size: the product is cut to the largest scale, a negative one kept at 1.
        {"decoration-mode: 2; decor-blur-width: 2147483647; decor-blur-height: 2147483647;", INT32_MAX, INT32_MAX,
         INT32_MAX, 0},
        {"decoration-mode: 2; decor-blur-width: -2147483648; decor-blur-height: 1073741824;", INT32_MIN,
         1073741824, 1, 0},
        {"decoration-mode: 2; decor-blur-width: 30000; decor-blur-height: 3000;", 30000, 3000, 36006600, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.properties);
        const Parsed parsed = parseObject("TextRenderer { " + row.properties + " }", nullptr);
        ASSERT_TRUE(parsed.ok) << parsed.error.message;
        const auto renderer = held<std::shared_ptr<TextRenderer>>(parsed.value);
        ASSERT_NE(renderer, nullptr);
        const TextRenderer::Settings& s = renderer->getSettings();
        EXPECT_EQ(s.decorationBlurWidth, row.blurWidth);
        EXPECT_EQ(s.decorationBlurHeight, row.blurHeight);
        EXPECT_EQ(s.decorationBlurScale, row.blurScale);
        EXPECT_EQ(s.decorationShiftX, row.shiftX);
        // The vertical shift is expected to equal the horizontal one in every row.
        EXPECT_EQ(s.decorationShiftY, row.shiftX);
    }
}

TEST_F(StyleSheetObjectFactoryTest, TextRendererTakesFaceSizeFlagsAndColours) {
    const Parsed parsed = parseObject(
        "TextRenderer { face: \"IPAGothic\"; height: 12px; width: 6; weight: 700; monospace: 1; italic: 1; "
        "color: #ff102030; decor-color: #80405060; }",
        nullptr);
    ASSERT_TRUE(parsed.ok) << parsed.error.message;
    const auto renderer = held<std::shared_ptr<TextRenderer>>(parsed.value);
    ASSERT_NE(renderer, nullptr);
    const TextRenderer::Settings& s = renderer->getSettings();
    EXPECT_EQ(s.face, u"IPAGothic");
    EXPECT_EQ(s.height, 12);
    EXPECT_EQ(s.width, 6);
    EXPECT_EQ(s.weight, 700);
    // monospace sets fixedPitch; underline stays off when not given.
    EXPECT_TRUE(s.fixedPitch);
    EXPECT_TRUE(s.italic);
    EXPECT_FALSE(s.underline);
    EXPECT_EQ(renderer->getColor(), 0xFF102030u);
    // decor-color becomes the second colour with its alpha kept.
    EXPECT_EQ(renderer->getSecondColor(), 0x80405060u);

    const Parsed plain = parseObject("TextRenderer { height: 50%; }", nullptr);
    ASSERT_TRUE(plain.ok);
    const auto defaults = held<std::shared_ptr<TextRenderer>>(plain.value);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->getSettings().face, u"sans-serif");
    // A percentage height is not taken, so the default height 16 is used. An unset face, colour
    // and second colour take the defaults shown here.
    EXPECT_EQ(defaults->getSettings().height, 16);
    EXPECT_EQ(defaults->getColor(), 0xFF000000u);
    EXPECT_EQ(defaults->getSecondColor(), 0u);
}

TEST_F(StyleSheetObjectFactoryTest, CreationFailsNamingTheType) {
    struct Row {
        std::string object;
        const char* type;
        StringImageIdTranslator* translator;
    };
    // Rows: an image name or id the translator gives as -1, no image, an image given as an ImageId
    // object, a name with no translator, a nine-patch without image-c, a composite with one shape
    // or a non-shape top, and type names in the wrong case or unknown. Each must fail.
    FakeTranslator translator;
    const std::vector<Row> rows = {
        {"SingleImageShape { image: \"missing\"; }", "SingleImageShape", &translator},
        {"SingleImageShape { image: -1; }", "SingleImageShape", &translator},
        {"SingleImageShape { }", "SingleImageShape", &translator},
        {"SingleImageShape { image: ImageId { name: 3; }; }", "SingleImageShape", &translator},
        {"SingleImageShape { image: \"mark\"; }", "SingleImageShape", nullptr},
        {"TiledImageShape { image-lt: 1; image-rt: 2; image-lb: 3; image-rb: 4; image-t: 5; image-l: 6; "
         "image-r: 7; image-b: 8; }",
         "TiledImageShape", &translator},
        {"CompositeShape { bottom-shape: FilledRectShape { }; }", "CompositeShape", &translator},
        {"CompositeShape { bottom-shape: FilledRectShape { }; top-shape: 5; }", "CompositeShape", &translator},
        {"flowlayout { }", "flowlayout", &translator},
        {"FILLEDRECTSHAPE { }", "FILLEDRECTSHAPE", &translator},
        {"Foo { }", "Foo", &translator},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object);
        const Parsed parsed = parseObject(row.object, row.translator);
        EXPECT_FALSE(parsed.ok);
        // The message names the type exactly as written in the sheet, case included.
        EXPECT_EQ(parsed.error.message, std::string("Cannot create a type '") + row.type +
                                            "' object. Undefined type name or invalid creation properties.");
    }
}

}  // namespace
}  // namespace lumo::zaf
