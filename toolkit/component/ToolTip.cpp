/*
 * A tooltip tied to an owner component. setOwner hooks routed mouse-move and mouse-leave listeners
 * on the owner. Each move schedules run after kDelayMs; run packs the tooltip within its parent,
 * moves it near the pointer and shows it. Leaving cancels the pending run and hides it. The
 * constructor makes it hidden, not focusable and mouse-transparent, and the text is drawn in the
 * content rectangle with the style's renderer and colour.
 */
#include "toolkit/component/ToolTip.h"

#include <algorithm>
#include <utility>

#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Canvas.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/text/TextRenderer.h"
#include "toolkit/widgets/ContentRect.h"

namespace lumo::zaf {
namespace {

// Measuring and drawing use the same mode, so the preferred size matches the drawn text.
constexpr std::int32_t kLayoutMode = 2;

}  // namespace

ToolTip::ToolTip(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    renderer_ = getStyleTextRenderer(this, "text-renderer");
    const LayoutProperty color = getStyleLayoutProperty(this, "text-color", LayoutProperty{});
    // A text-color style that is not a number leaves color_ at its default.
    if (color.kind == LayoutProperty::kNumber) color_ = static_cast<image::ColorARGB>(color.value);
    setFocusable(false);
    setMouseTransparent(true);
    setVisible(false);
}

ToolTip::~ToolTip() {
    // The owner's listeners are unhooked and the pending run is cancelled, so neither can reach
    // the tooltip after it is destroyed.
    setOwner(nullptr);
    cancel(this);
}

void ToolTip::setOwner(UIComponent* owner) {
    // The previous owner is unhooked first, so changing owner leaves no stale listeners;
    // setOwner(nullptr) only unhooks.
    if (owner_) {
        owner_->removeRoutedMouseListener(imagecompo::kMouseMoveList, this);
        owner_->removeRoutedMouseListener(imagecompo::kMouseLeaveList, this);
    }
    owner_ = owner;
    if (owner_) {
        owner_->addRoutedMouseListener(imagecompo::kMouseMoveList, this);
        owner_->addRoutedMouseListener(imagecompo::kMouseLeaveList, this);
    }
}

void ToolTip::mouseMove(imagecompo::RoutedMouseEventArgs&) { schedule(this, kDelayMs); }

void ToolTip::mouseLeave(imagecompo::RoutedMouseEventArgs&) {
    cancel(this);
    if (!isVisible()) return;
    invalidateExtent();
    setVisible(false);
}

void ToolTip::run() {
    imagecompo::Component* parent = getParent();
    // Without a parent there is no area to fit in or place against.
    if (!parent) return;
    packWithin(Size{parent->getBounds().width, parent->getBounds().height});
    placeNearPointer();
    if (isVisible()) return;
    setVisible(true);
    invalidateExtent();
}

void ToolTip::placeNearPointer() {
    imagecompo::Component* parent = getParent();
    imagecompo::Component* root = parent;
    while (root->getParent()) root = root->getParent();
    auto* input = dynamic_cast<imagecompo::ScreenInputComponent*>(root);
    if (!input || !input->isMouseInside()) return;
    imagecompo::Point pointer = input->getLastMousePosition();
    // If the pointer cannot be converted into the parent's coordinates, the tooltip stays where it
    // is.
    if (!parent->convertPointFrom(root, pointer)) return;

    const Rect& p = parent->getBounds();
    const Rect& b = getBounds();
    const std::int64_t px = pointer.x, py = pointer.y;
    // The tooltip is centred on the pointer, then kept inside the parent's left and right edges;
    // b.x offsets the placed point from the drawn box, as under's x + b.x shows. Example: parent
    // 0..200, width 80, pointer 190 gives 150, which is clamped to 120.
    std::int64_t x = px - b.width / 2 - b.x;
    if (x < std::int64_t{p.x} - b.x) x = std::int64_t{p.x} - b.x;
    else x = std::min(x, std::int64_t{p.x} + p.width - b.width - b.x);
    const std::int64_t below = py + kPointerGap;
    const Rect under{saturateToInt32(x + b.x), saturateToInt32(b.y + below), b.width, b.height};
    // Below the pointer by kPointerGap when that box fits in the parent, otherwise the origin goes
    // kPointerGap above the pointer.
    const std::int64_t y = p.containsRect(under) ? below : py - kPointerGap;
    placeAt(saturateToInt32(x), saturateToInt32(y));
}

void ToolTip::paintSelf(screen2d::Canvas& canvas) {
    UIComponentWithBG::paintSelf(canvas);
    // The renderer comes from the style and may be absent; then only the background is painted.
    if (!hasFiniteViewInsets() || !renderer_) return;
    const Rect content = contentRect(*this);
    // A content area under one pixel in either direction gets no text.
    if (content.width < 1 || content.height < 1) return;
    renderer_->setColor(color_);
    renderer_->drawTextWithMode(*canvas.getImage(), content.x, content.y, text_, kLayoutMode);
}

Size ToolTip::getPreferredSize() {
    const Size measured = measureTextSize(renderer_.get(), text_, kLayoutMode);
    return fitPreferredSize(measured.width, measured.height);
}

}  // namespace lumo::zaf
