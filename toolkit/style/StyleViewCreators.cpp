// The view and text-renderer types of a style sheet.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/TextEncoding.h"
#include "toolkit/style/StyleSheetObjectFactory.h"
#include "toolkit/text/TextRenderer.h"
#include "toolkit/widgets/ButtonView.h"
#include "toolkit/widgets/EditBoxView.h"
#include "toolkit/widgets/FrameView.h"
#include "toolkit/widgets/ScrollTrackView.h"
#include "toolkit/widgets/SliderView.h"

namespace lumo::zaf {
namespace {

// The code page used to widen the face name in createTextRenderer.
constexpr std::uint32_t kFaceCodePage = 932;

bool createButtonView(const StylePropertyReader& read, StyleValue& value) {
    // These indices follow the order of kLooks, so kPressed is 2 and kSelPressed is 5.
    enum { kNormal, kHovered, kPressed, kSelected, kSelHovered, kSelPressed, kDisabled };
    static constexpr const char* kLooks[ButtonModel::kLookCount] = {"normal", "hovered", "preshov", "selected",
                                                                    "selhov", "selpreshov", "disabled"};
    auto view = std::make_shared<ButtonView>();
    // The base shape and colour are the fallbacks for every look's own "shape-" and "text-color-"
    // entries.
    const std::shared_ptr<Shape> shape = read.shape("shape", nullptr);
    const image::ColorARGB color = read.color("text-color", 0xFF000000u);
    const std::int32_t left = read.length("text-left", 0);
    // The "down" offsets default to the plain ones, so giving only "text-left" shifts nothing when
    // pressed.
    const std::int32_t leftDown = read.length("text-left-down", left);
    const std::int32_t top = read.length("text-top", 0);
    const std::int32_t topDown = read.length("text-top-down", top);
    // Looks are filled in index order, so the pressed look is complete before the
    // selected-and-pressed look copies from it.
    for (int look = 0; look < ButtonModel::kLookCount; ++look) {
        const std::string suffix = kLooks[look];
        // The selected-and-pressed look follows the pressed one; the other
        // pressed and selected looks take the "down" offsets.
        const bool selPressed = look == kSelPressed;
        // With "text-left" 2 and "text-left-down" 3, normal, hovered and disabled get 2. Pressed,
        // selected and selhov get 3. Selpreshov copies pressed's 3 unless "text-left-selpreshov"
        // is given, and a "text-left-preshov" override reaches it too.
        const bool down = look == kPressed || look == kSelected || look == kSelHovered;
        view->shapes[look] = read.shape("shape-" + suffix, selPressed ? view->shapes[kPressed] : shape);
        view->textColor[look] = read.color("text-color-" + suffix, selPressed ? view->textColor[kPressed] : color);
        view->textLeft[look] = read.length("text-left-" + suffix,
                                           selPressed ? view->textLeft[kPressed] : (down ? leftDown : left));
        view->textTop[look] = read.length("text-top-" + suffix,
                                          selPressed ? view->textTop[kPressed] : (down ? topDown : top));
    }
    // There is no fallback: the renderer is null unless a TextRenderer object is given.
    view->textRenderer = read.textRenderer("text-renderer");
    view->alignHorizontal = read.integer("text-align-hor", 0);
    // Vertical alignment defaults to 1, horizontal to 0.
    view->alignVertical = read.integer("text-align-ver", 1);
    value = view;
    return true;
}

bool createEditBoxView(const StylePropertyReader& read, StyleValue& value) {
    static constexpr const char* kStates[EditBoxView::kStateCount] = {"normal", "focused", "disabled"};
    auto view = std::make_shared<EditBoxView>();
    const std::shared_ptr<Shape> shape = read.shape("shape", nullptr);
    for (int state = 0; state < EditBoxView::kStateCount; ++state)
        view->shapes[state] = read.shape(std::string("shape-") + kStates[state], shape);
    const image::ColorARGB color = read.color("text-color", 0xFF000000u);
    for (int state = 0; state < EditBoxView::kStateCount; ++state)
        view->textColor[state] = read.color(std::string("text-color-") + kStates[state], color);
    view->textRenderer = read.textRenderer("text-renderer");
    view->caretWidth = read.length("caret-width", 3);
    // Caret height defaults to -1, while caret width defaults to 3.
    view->caretHeight = read.length("caret-height", -1);
    value = view;
    return true;
}

bool createFrameView(const StylePropertyReader& read, StyleValue& value) {
    value = std::make_shared<FrameView>(read.shape("client-shape", nullptr));
    return true;
}

bool createScrollTrackView(const StylePropertyReader& read, StyleValue& value) {
    ScrollTrackView::Settings s;
    s.vertical = read.flag("vertical", false);
    s.inverted = read.flag("inverted", false);
    s.thumbMinLength = read.length("thumb-min-length", 8);
    s.thumbView = read.buttonView("thumb-button-view");
    s.trackShape = read.shape("track-shape", nullptr);
    // Held as shared_ptr<SliderViewBase>, so scroll tracks and sliders share one held type that
    // readers can match exactly.
    value = std::shared_ptr<SliderViewBase>(std::make_shared<ScrollTrackView>(std::move(s)));
    return true;
}

bool createSliderView(const StylePropertyReader& read, StyleValue& value) {
    SliderView::Settings s;
    s.vertical = read.flag("vertical", false);
    s.inverted = read.flag("inverted", false);
    s.thumbWidth = read.length("thumb-width", 17);
    s.thumbHeight = read.length("thumb-height", 17);
    s.thumbCenterX = read.length("thumb-center-x", 8);
    s.thumbCenterY = read.length("thumb-center-y", 8);
    s.thumbView = read.buttonView("thumb-button-view");
    s.trackLength = read.length("track-length", 100);
    s.trackWidth = read.length("track-width", 5);
    s.trackShape = read.shape("track-shape", nullptr);
    value = std::shared_ptr<SliderViewBase>(std::make_shared<SliderView>(std::move(s)));
    return true;
}

// (2h + 1)(2w + 1) / 10 truncated, never below 1 (a blur of 0 x 0 would give
// 0) and at most INT32_MAX. The product of the two 33-bit factors is exact in
// a double wherever the result is not cut to INT32_MAX anyway.
std::int32_t defaultDecorationBlurScale(std::int32_t width, std::int32_t height) {
    // The defaults 2 and 2 give 5 * 5 / 10 = 2.5, truncated to 2. A 0 x 0 blur gives 0.1, then 0,
    // which the clamp raises to 1.
    const double scale = std::trunc((2.0 * height + 1) * (2.0 * width + 1) / 10);
    return static_cast<std::int32_t>(std::clamp(scale, 1.0, static_cast<double>(INT32_MAX)));
}

bool createTextRenderer(const StylePropertyReader& read, StyleValue& value) {
    TextRenderer::Settings s;
    s.height = read.length("height", 16);
    s.width = read.length("width", 0);
    s.weight = read.integer("weight", 400);
    s.italic = read.flag("italic", false);
    s.fixedPitch = read.flag("monospace", false);
    s.underline = read.flag("underline", false);
    s.strikeout = read.flag("strikeout", false);
    // The face name is read as a byte string and widened with the fixed code page.
    s.face = text::stringToWString(read.string("face", "sans-serif"), kFaceCodePage);
    // The mode only changes defaults: mode 1 shifts the decoration by 2 and 2, mode 2 blurs it 2 x
    // 2, and explicit values override either.
    const std::int32_t mode = read.integer("decoration-mode", 0);
    s.bodyShiftX = read.integer("body-shift-x", 0);
    s.bodyShiftY = read.integer("body-shift-y", 0);
    s.bodyBlurWidth = read.integer("body-blur-width", 0);
    s.bodyBlurHeight = read.integer("body-blur-height", 0);
    s.bodyBlurScale = read.integer("body-blur-scale", 1);
    s.decorationShiftX = read.integer("decor-shift-x", mode == 1 ? 2 : 0);
    s.decorationShiftY = read.integer("decor-shift-y", mode == 1 ? 2 : 0);
    s.decorationBlurWidth = read.integer("decor-blur-width", mode == 2 ? 2 : 0);
    s.decorationBlurHeight = read.integer("decor-blur-height", mode == 2 ? 2 : 0);
    // The default scale is computed from the blur sizes already resolved. In mode 2,
    // "decor-blur-width" 4 with the default height 2 gives 9 * 5 / 10 = 4.5, so 4.
    s.decorationBlurScale = read.integer(
        "decor-blur-scale",
        mode == 2 ? defaultDecorationBlurScale(s.decorationBlurWidth, s.decorationBlurHeight) : 1);
    const image::ColorARGB color = read.color("color", 0xFF000000u);
    auto renderer = std::make_shared<TextRenderer>(s);
    // The body colour falls back to "color", but the decoration colour defaults to 0 whatever
    // "color" is.
    renderer->setColor(read.color("body-color", color));
    renderer->setSecondColor(read.color("decor-color", 0));
    value = std::move(renderer);
    return true;
}

}  // namespace

// Each name must match the sheet's type name exactly, since the map compares names
// case-sensitively.
void addViewCreators(StyleSheetObjectFactory::CreatorMap& creators) {
    creators.emplace("ButtonView", &createButtonView);
    creators.emplace("EditBoxView", &createEditBoxView);
    creators.emplace("FrameView", &createFrameView);
    creators.emplace("ScrollTrackView", &createScrollTrackView);
    creators.emplace("SliderView", &createSliderView);
    creators.emplace("TextRenderer", &createTextRenderer);
}

}  // namespace lumo::zaf
