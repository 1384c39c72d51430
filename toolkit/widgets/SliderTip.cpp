/*
 * Shows a slider's value as a hidden, non-focusable, click-through tip over the thumb.
 * attachSlider subscribes the tip to the slider's preview press and release, its mouse-leave and
 * its change events. A press repositions the tip and shows it; a release or leave hides it. Each
 * value change rebuilds the text and moves the tip after the thumb. Measuring and drawing use the
 * same layout mode, so the preferred size fits what is drawn.
 */
#include "toolkit/widgets/SliderTip.h"

#include <charconv>
#include <utility>

#include "platform/text/TextEncoding.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "screen/screen2d/Canvas.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/ContentRect.h"
#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {
namespace {

// Passed to both measuring and drawing so the two agree.
constexpr std::int32_t kTipLayoutMode = 2;

std::u16string decimal(std::int32_t value) {
    // Sixteen bytes hold any 32-bit value, the longest being eleven characters. The ASCII digits
    // are widened one per character.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::u16string(digits, end);
}

}  // namespace

SliderTip::SliderTip(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    renderer_ = getStyleTextRenderer(this, "text-renderer");
    const LayoutProperty color = getStyleLayoutProperty(this, "text-color", LayoutProperty{});
    // The colour is taken only from a plain number; any other kind keeps the default.
    if (color.kind == LayoutProperty::kNumber) color_ = static_cast<image::ColorARGB>(color.value);
    // Style sheets are Shift_JIS, whatever the system's code page.
    suffix_ = text::stringToWString(findStyleValueOfType<std::string>(this, "text-suffix", {}), 932);
    // Stays hidden until the first press, and takes neither focus nor clicks, so presses reach the
    // slider under it.
    setFocusable(false);
    setMouseTransparent(true);
    setVisible(false);
}

// Detaching unregisters the tip so the slider keeps no listener to a destroyed tip.
SliderTip::~SliderTip() { attachSlider(nullptr); }

void SliderTip::attachSlider(SliderBase* slider) {
    // The tip leaves the old slider before joining the new one, so attaching the same slider again
    // does not register it twice.
    if (slider_) {
        for (auto list : {imagecompo::kPreviewMouseLeftButtonDownList, imagecompo::kPreviewMouseLeftButtonUpList,
                          imagecompo::kMouseLeaveList})
            slider_->removeRoutedMouseListener(list, this);
        slider_->removeChangeListener(this);
    }
    slider_ = slider;
    if (!slider_) return;
    // The slider takes its presses and releases in the bubble pass, which
    // ends their routing; the tip watches them on the way down.
    for (auto list : {imagecompo::kPreviewMouseLeftButtonDownList, imagecompo::kPreviewMouseLeftButtonUpList,
                      imagecompo::kMouseLeaveList})
        slider_->addRoutedMouseListener(list, this);
    slider_->addChangeListener(this);
    // Shows the new slider's current value at once, without waiting for a change.
    updateText();
}

void SliderTip::updateText() {
    // A detached tip keeps an empty text.
    text_ = slider_ ? decimal(slider_->getValue()) + suffix_ : std::u16string{};
    invalidate();
}

void SliderTip::reposition() {
    imagecompo::Component* parent = getParent();
    if (!parent || !slider_) return;
    // Resizes to the preferred size, bounded by the parent's size, before placing, so the centring
    // uses the current text's size.
    packWithin(Size{parent->getBounds().width, parent->getBounds().height});
    imagecompo::Point centre;
    if (const auto& view = slider_->getView()) centre = view->getThumbCenter(*slider_);
    const Rect& b = getBounds();
    // Works out the top-left corner from the thumb centre, half the tip's size and its bounds, in
    // the slider's coordinates. For example, a centre of (50,10) and a 30 by 16 tip at the origin
    // give (35,2).
    imagecompo::Point corner = centre.translated(-std::int64_t{b.width / 2} - b.x, -std::int64_t{b.height / 2} - b.y);
    // When the point cannot be converted into the parent's coordinates, the tip stays where it
    // was.
    if (parent->convertPointFrom(slider_, corner)) placeAt(corner.x, corner.y);
}

void SliderTip::hide() {
    if (!isVisible()) return;
    // The area is marked while the tip is still visible, then the tip is hidden.
    invalidateExtent();
    setVisible(false);
}

void SliderTip::previewMouseLeftButtonDown(imagecompo::RoutedMouseEventArgs&) {
    if (!getParent() || !slider_) return;
    // Positions the tip before showing it, so it never appears at a stale place.
    reposition();
    setVisible(true);
    invalidateExtent();
}

void SliderTip::previewMouseLeftButtonUp(imagecompo::RoutedMouseEventArgs&) { hide(); }

void SliderTip::mouseLeave(imagecompo::RoutedMouseEventArgs&) { hide(); }

void SliderTip::stateChanged(const core::ChangeEvent&) {
    updateText();
    // New text can change the tip's size, so repositioning follows the text update.
    reposition();
}

void SliderTip::paintSelf(screen2d::Canvas& canvas) {
    UIComponentWithBG::paintSelf(canvas);
    if (!hasFiniteViewInsets() || !renderer_) return;
    const Rect content = contentRect(*this);
    if (content.isEmpty()) return;
    renderer_->setColor(color_);
    renderer_->drawTextWithMode(*canvas.getImage(), content.x, content.y, text_, kTipLayoutMode);
}

Size SliderTip::getPreferredSize() {
    Size text;
    if (renderer_) {
        const Rect r = renderer_->measureTextWithMode(text_, kTipLayoutMode);
        // Empty text measures zero high, so the font height keeps the tip from collapsing. Without
        // a renderer the text size stays the default.
        text = Size{r.width, r.height > 0 ? r.height : renderer_->getFontHeight()};
    }
    return fitPreferredSize(text.width, text.height);
}

}  // namespace lumo::zaf
