/*
 * Shows one image as a delayed pop-up. show hides any earlier tip, puts the component under the
 * root the first time, sizes it to the image's drawing bounds, and sets its position and depth. It
 * then keeps the image and schedules itself as a timer task. When run fires after kDelayMs, the
 * component becomes visible and paintSelf draws the kept image; hide cancels a pending timer and
 * drops the image.
 */
#include "layers/usercmd/ToolTip.h"

#include "image/ImageBitmap.h"
#include "layers/manager/ComponentLayerPointer.h"
#include "screen/screen2d/Canvas.h"

namespace tov {

ToolTip::ToolTip() { setVisible(false); }

ToolTip::~ToolTip() {
    // Cancels a pending timer so run is not called on a destroyed component.
    if (isScheduled()) cancel(this);
}

std::shared_ptr<ToolTip> ToolTip::create() { return createComponentLayer<ToolTip>(); }

void ToolTip::show(std::shared_ptr<lumo::image::Image> image, std::int32_t x, std::int32_t y, std::int32_t depth,
                   lumo::imagecompo::Component* root) {
    if (!getParent() && root && root != this) root->addChild(this);
    hide();
    // A null image leaves the tip hidden with nothing scheduled, since hide has already cancelled
    // the timer.
    if (!image) return;
    setBounds(image->getDrawingBounds());
    setPosition(x, y);
    if (depth != getDepth()) {
        setDepth(depth);
        if (Component* parent = getParent()) parent->reorderChild(this);
    }
    image_ = std::move(image);
    schedule(this, kDelayMs);
}

void ToolTip::hide() {
    if (isScheduled()) cancel(this);
    setVisible(false);
    image_.reset();
}

void ToolTip::run() { setVisible(true); }

void ToolTip::paintSelf(lumo::screen2d::Canvas& canvas) {
    if (!image_) return;
    const lumo::Rect whole = image_->getDrawingBounds();
    // Draws the image at its own bounds, so the source and destination rectangles coincide.
    canvas.getImage()->drawImage(image_.get(), whole.x, whole.y, whole.x, whole.y, whole.width, whole.height);
}

}  // namespace tov
