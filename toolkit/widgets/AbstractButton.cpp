/*
 * Builds a button from its style's view and icon, registers itself for its own model's changes and
 * for mouse, key and focus events, and turns those events into model bit changes. Each model
 * change comes back to stateChanged, which repaints. Painting and sizing read the current look
 * from the model: the look's shape goes over the bounds, then the icon and the caption are placed
 * inside the content rectangle. The model fires the action itself when pressed clears while armed,
 * so the order of the setArmed and setPressed calls below decides whether a release acts.
 */
#include "toolkit/widgets/AbstractButton.h"

#include <algorithm>
#include <utility>

#include "image/ImageBitmap.h"
#include "platform/core/WinDefs.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "screen/screen2d/Canvas.h"
#include "toolkit/image/ImageLoader.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/ContentRect.h"

namespace lumo::zaf {
namespace {

// Used both for painting and for the preferred size, so the measured caption matches the drawn
// one.
constexpr std::int32_t kCaptionLineSpacing = 2;

}  // namespace

AbstractButton::AbstractButton(imagecompo::Component* parent, std::string id, std::string styleClass,
                               std::string typeName)
    : UIComponent(parent, std::move(id), std::move(styleClass), std::move(typeName)) {
    // Goes through setView so the style's view attaches its shapes as any later view would.
    setView(findStyleValueOfType<std::shared_ptr<ButtonView>>(this, "view", nullptr));
    setIcon(loadImage(findStyleValueOfType<std::int32_t>(this, "icon-src", -1)));
    // Change events then carry this button as their source, which is how ButtonGroup finds the
    // member that changed.
    model_.setEventSource(this);
    model_.addChangeListener(this);
    using imagecompo::RoutedMouseList;
    // Only enter, leave, and left button down and up are routed to this button.
    for (RoutedMouseList list : {imagecompo::kMouseEnterList, imagecompo::kMouseLeaveList,
                                 imagecompo::kMouseLeftButtonDownList, imagecompo::kMouseLeftButtonUpList})
        addRoutedMouseListener(list, this);
    setFocusable(true);
    addFocusListener(this);
    addKeyListener(this);
    setVisible(true);
}

AbstractButton::~AbstractButton() {
    // The view is shared and may outlive the button, so its shapes are detached here.
    if (view_) view_->detachShapes();
}

void AbstractButton::setView(std::shared_ptr<ButtonView> view) {
    // The old view detaches before the new one attaches; passing the same view detaches and
    // reattaches it.
    if (view_) view_->detachShapes();
    view_ = std::move(view);
    if (view_) view_->attachShapes();
}

void AbstractButton::setIcon(std::shared_ptr<image::Image> icon) {
    icon_ = std::move(icon);
    invalidate();
}

void AbstractButton::setText(std::u16string text) {
    text_ = std::move(text);
    invalidate();
}

Shape* AbstractButton::currentShape() const {
    return view_ ? view_->shapes[model_.getLookState()].get() : nullptr;
}

void AbstractButton::paintSelf(screen2d::Canvas& canvas) {
    Shape* shape = currentShape();
    // Without a shape for the current look nothing is drawn, not the icon or the caption either.
    if (!shape) return;
    const int look = model_.getLookState();
    image::ImageBitmap& target = *canvas.getImage();
    shape->draw(target, getBounds(), getOpacity());
    // Insets that are not finite leave only the shape drawn.
    if (!hasFiniteViewInsets()) return;
    Rect content = contentRect(*this);
    if (icon_ && !content.isEmpty()) {
        // The icon's drawing origin goes on the anchor; the caption starts
        // at the icon's right edge.
        const std::int64_t ax = std::int64_t{content.x} + view_->textLeft[look];
        // The icon is aligned vertically in the content. For example, with content.y 4, height 20,
        // icon height 12 and centring, ay = 4 + textTop + 8 * 1 / 2 = 8 + textTop.
        const std::int64_t ay = std::int64_t{content.y} + view_->textTop[look] +
                                (std::int64_t{content.height} - icon_->getHeight()) *
                                    std::clamp(view_->alignVertical, 0, 2) / 2;
        // The icon is drawn only when both coordinates fit in 32 bits; otherwise it is skipped but
        // still takes its width from the caption.
        if (ax == saturateToInt32(ax) && ay == saturateToInt32(ay))
            target.drawImageAt(icon_.get(), static_cast<std::int32_t>(ax), static_cast<std::int32_t>(ay), 255);
        // For example, content at x 4, width 80 and an icon 16 wide with offset 0 leave the
        // caption x 20, width 64.
        const std::int64_t iconWidth = std::int64_t{icon_->getWidth()} - icon_->getOffsetX();
        content.x = saturateToInt32(content.x + iconWidth);
        content.width = saturateToInt32(content.width - iconWidth);
    }
    if (view_->textRenderer && !content.isEmpty()) {
        // The colour is set right before each draw because the renderer may have been left in
        // another widget's colour.
        view_->textRenderer->setColor(view_->textColor[look]);
        view_->textRenderer->drawAlignedText(target, content, text_, kCaptionLineSpacing, view_->alignHorizontal,
                                             view_->alignVertical, view_->textLeft[look], view_->textTop[look]);
    }
}

Size AbstractButton::getPreferredSize() {
    // The preferred size comes from the normal look only, whatever the current look is.
    if (!view_) return Size{};
    Shape* normal = view_->shapes[ButtonModel::kLookNormal].get();
    const std::int32_t mw = normal ? normal->getMinWidth() : 0;
    const std::int32_t mh = normal ? normal->getMinHeight() : 0;
    if (!hasFiniteViewInsets()) return Size{mw, mh};
    Size iconSize, caption;
    if (icon_)
        iconSize = Size{saturateToInt32(std::int64_t{icon_->getWidth()} - icon_->getOffsetX()),
                        saturateToInt32(std::int64_t{icon_->getHeight()} - icon_->getOffsetY())};
    caption = measureTextSize(view_->textRenderer.get(), text_, kCaptionLineSpacing);
    const std::int64_t contentWidth = std::int64_t{iconSize.width} + caption.width;
    const std::int32_t contentHeight = std::max(iconSize.height, caption.height);
    Insets insets = getPaddingInsets(getAvailableSize());
    if (normal) {
        const Insets n = normal->getInsets();
        // A side of the shape's insets replaces the padding only when it is at most 999999 and
        // larger. For example, shape 8 over padding 4 gives 8, while shape 2000000 gives the
        // padding.
        const auto pick = [](std::int32_t shape, std::int32_t padding) {
            return shape <= 999999 && shape > padding ? shape : padding;
        };
        insets = Insets{pick(n.left, insets.left), pick(n.top, insets.top), pick(n.right, insets.right),
                        pick(n.bottom, insets.bottom)};
    }
    // The sums are done in 64 bits and saturated, and the shape's minimum size is the floor.
    return Size{std::max(saturateToInt32(std::int64_t{insets.left} + insets.right + contentWidth), mw),
                std::max(saturateToInt32(std::int64_t{insets.top} + insets.bottom + contentHeight), mh)};
}

bool AbstractButton::acceptsPoint(std::int32_t x, std::int32_t y) {
    // Without a view the button accepts any point it is asked about.
    if (!view_) return true;
    if (Shape* shape = currentShape()) return shape->hitTest(x, y, getBounds());
    return getBounds().containsPoint(x, y);
}

Insets AbstractButton::getViewInsets() {
    // Insets follow the current look, so they can change as the button is pressed or hovered.
    Shape* shape = currentShape();
    return shape ? shape->getInsets() : Insets{};
}

void AbstractButton::stateChanged(const core::ChangeEvent&) {
    // Skips empty bounds and bounds wholly hidden under an opaque child.
    invalidate();
}

bool AbstractButton::isEnterKey(const imagecompo::KeyEvent& event) {
    // Enter is whatever the current key bindings map to that name, so rebinding changes which key
    // acts.
    return KeyBindings::getCurrent().matches(u"Basic.Enter", event);
}

// ---- Mouse ----

void AbstractButton::mouseEnter(imagecompo::RoutedMouseEventArgs& args) {
    // Each of the four mouse events is marked handled, even while the button is disabled.
    args.handled = true;
    if (model_.isEnabled()) model_.setRollover(true);
    // Entering with the left button held presses again but keeps the arm cleared by leaving, so
    // the release does not act. Entering without it disarms, so a press that began elsewhere
    // cannot act.
    if (args.event.buttonState & MK_LBUTTON) model_.setPressed(true);
    else model_.setArmed(false);
}

void AbstractButton::mouseLeave(imagecompo::RoutedMouseEventArgs& args) {
    args.handled = true;
    if (model_.isEnabled()) model_.setRollover(false);
    // Disarming before releasing matters: setPressed(false) then sees no arm and fires no action.
    model_.setArmed(false);
    model_.setPressed(false);
}

void AbstractButton::mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) {
    args.handled = true;
    if (!model_.isEnabled()) return;
    // Arms before pressing, so the matching release finds the model armed.
    model_.setArmed(true);
    model_.setPressed(true);
}

void AbstractButton::mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) {
    args.handled = true;
    // The model fires the action here when still armed; a disabled model ignores the call.
    model_.setPressed(false);
}

// ---- Keys ----

bool AbstractButton::key(const imagecompo::KeyEvent& event) {
    // Claims Enter, the release of the key that is holding the button down, and focus keys.
    if (isEnterKey(event)) return true;
    if (event.kind == imagecompo::KeyEvent::kReleased && pressedKey_ != 0 && event.keyCode == pressedKey_)
        return true;
    return isFocusKey(event);
}

void AbstractButton::keyPressed(const imagecompo::KeyEvent& event) {
    if (!isEnterKey(event)) {
        // Keys other than Enter go to focus handling.
        handleFocusKey(event);
        return;
    }
    // A disabled button consumes Enter but changes nothing.
    if (!model_.isEnabled()) return;
    model_.setArmed(true);
    model_.setPressed(true);
    // The key code is stored so only the release of that same key releases the button;
    // auto-repeated presses change no bits.
    pressedKey_ = event.keyCode;
}

void AbstractButton::keyReleased(const imagecompo::KeyEvent& event) {
    // Releases of other keys, or any release after focus was lost, are ignored.
    if (pressedKey_ == 0 || event.keyCode != pressedKey_) return;
    // This releases the button; the model fires the action when it is still armed.
    model_.setPressed(false);
    pressedKey_ = 0;
}

// ---- Focus ----

void AbstractButton::focusGained(const imagecompo::FocusEvent&) {
    // Focus counts as hover in the model's look.
    model_.setFocused(true);
    model_.setArmed(false);
}

void AbstractButton::focusLost(const imagecompo::FocusEvent&) {
    // Disarming before releasing means losing focus never fires the action, and clearing
    // pressedKey_ makes the later key release ignored.
    model_.setFocused(false);
    model_.setArmed(false);
    model_.setPressed(false);
    pressedKey_ = 0;
}

}  // namespace lumo::zaf
