/*
 * Runs a frame's life: the constructor registers the focus-key listener, takes its view from the
 * style's "view" value and starts hidden, open shows and may focus it, and close works only once.
 * setView and releaseView keep each client shape's attach paired with one detach. The client shape
 * is drawn, and counted in the preferred size, only when the view insets are finite.
 */
#include "toolkit/widgets/Frame.h"

#include <algorithm>
#include <utility>

#include "screen/screen2d/Canvas.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/ContentRect.h"

namespace lumo::zaf {

Frame::Frame(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    addKeyListener(&keyListener_);
    setFocusable(true);
    setView(findStyleValueOfType<std::shared_ptr<FrameView>>(this, "view", nullptr));
    setVisible(false);
}

Frame::~Frame() { releaseView(); }

void Frame::releaseView() {
    // The old view's shape is detached before the view is dropped, matching the attach in setView.
    if (view_ && view_->getClientShape()) view_->getClientShape()->detach();
    view_.reset();
}

void Frame::setView(std::shared_ptr<FrameView> view) {
    releaseView();
    view_ = std::move(view);
    if (view_ && view_->getClientShape()) view_->getClientShape()->attach();
}

void Frame::open(bool takeFocus) {
    if (!isVisible()) {
        setVisible(true);
        invalidateExtent();
    }
    if (takeFocus) requestFocus();
}

void Frame::close() {
    // The flag is cleared first, so any later close, including one reached from the steps below,
    // returns at once.
    if (!closable_) return;
    closable_ = false;
    releaseFocus();
    releaseMouseCapture(this);
    if (isVisible()) {
        invalidateExtent();
        setVisible(false);
    }
    // Keeps this frame alive while the parent lets go of it.
    addRef();
    if (imagecompo::Component* parent = getParent()) parent->removeChild(this);
    const FrameEvent event{this, FrameEvent::kClosed};
    // Events are posted, not called, so listeners get them after close returns; invokers without a
    // receiver are skipped.
    for (const auto& invoker : frameListeners_) {
        if (invoker->listener()) core::postEvent(*invoker, event);
    }
    release();
}

void Frame::addFrameListener(std::unique_ptr<core::MemFun1InvokerBase<FrameEvent>> invoker) {
    // A matching invoker already held means the new one is not kept and is destroyed on return.
    const bool known = std::any_of(frameListeners_.begin(), frameListeners_.end(),
                                   [&](const auto& held) { return held->equals(*invoker); });
    if (!known) frameListeners_.push_back(std::move(invoker));
}

void Frame::paintSelf(screen2d::Canvas& canvas) {
    UIComponentWithBG::paintSelf(canvas);
    if (!view_ || !view_->getClientShape() || !hasFiniteViewInsets()) return;
    view_->getClientShape()->draw(*canvas.getImage(), contentRect(*this), getOpacity());
}

Size Frame::getPreferredSize() {
    if (!view_) return fitPreferredSize(0, 0);
    Size content;
    const std::shared_ptr<Shape>& shape = view_->getClientShape();
    if (shape && hasFiniteViewInsets()) {
        const Insets p = getPaddingInsets(getAvailableSize());
        // Padding and the shape's minimum are summed in 64 bits and saturated; padding 8 and 8
        // around a minimum width of 100 gives 116.
        content = Size{saturateToInt32(std::int64_t{p.left} + shape->getMinWidth() + p.right),
                       saturateToInt32(std::int64_t{p.top} + shape->getMinHeight() + p.bottom)};
    }
    return fitPreferredSize(content.width, content.height);
}

void Frame::FrameKeyListener::keyPressed(const imagecompo::KeyEvent& event) {
    const int direction = frame_.keyToFocusDirection(event);
    if (direction == kFocusNone) return;
    // Up, left and last pick the last focus target; every other focus direction picks the first.
    const bool last = direction == kFocusUp || direction == kFocusLeft || direction == kFocusLast;
    if (UIComponent* target = last ? frame_.getLastFocusTarget() : frame_.getFirstFocusTarget())
        target->requestFocus();
}

}  // namespace lumo::zaf
