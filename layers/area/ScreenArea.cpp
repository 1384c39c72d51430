/*
 * Paints the effector's picture while the effector targets the area, else the fill colour when
 * hidden and 0 when shown. A fade draws the old state into the effector's before picture and the
 * new state into its after picture, then cross-fades; save and load keep only the flag and the
 * colour.
 */
#include "layers/area/ScreenArea.h"

#include "layers/area/AreaPainting.h"
#include "layers/effect/ImageEffector.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "screen/screen2d/Canvas.h"

namespace tov {

std::shared_ptr<ScreenArea> ScreenArea::create(ImageEffector& effector, std::int32_t width, std::int32_t height) {
    return makeSharedComponent(new ScreenArea(effector, width, height));
}

ScreenArea::ScreenArea(ImageEffector& effector, std::int32_t width, std::int32_t height) : effector_(effector) {
    setOpaque(true);
    setFocusable(true);
    setBounds(lumo::Rect{0, 0, width, height});
    setVisible(true);
}

bool ScreenArea::isEffectorTarget() const { return effector_.getTarget() == this; }

void ScreenArea::setHiddenWithTransition(std::int32_t color, bool show, std::int32_t durationMs) {
    // Settles any running transition first, so the captures below start from a still effector.
    effector_.finish();
    // A prepared graph transition keeps the effector.
    if (!effector_.attachTarget(this)) return;
    if (show) {
        setChildrenVisible(false);
        color_ = color;
        hidden_ = true;
        // Each capture draws the area as it stands, so hidden_ and the children's visibility must
        // already match the picture when it is taken.
        effector_.captureTarget(ImageEffector::kBefore);
        setChildrenVisible(true);
        hidden_ = false;
    } else {
        setChildrenVisible(true);
        hidden_ = false;
        effector_.captureTarget(ImageEffector::kBefore);
        setChildrenVisible(false);
        hidden_ = true;
        color_ = color;
    }
    effector_.captureTarget(ImageEffector::kAfter);
    // The area is already in its final state, so putting the before picture back keeps the screen
    // unchanged until the fade starts.
    effector_.restoreBeforeImage();
    effector_.prepareTarget();
    effector_.start(kCrossFadeKind, durationMs);
}

void ScreenArea::paintSelf(lumo::screen2d::Canvas& canvas) {
    Component::clearDepthUnderOpaque(*this, canvas);
    if (paintEffectorPicture(effector_, this, canvas)) return;
    const lumo::Rect& b = getBounds();
    // Full alpha over the 0xRRGGBB colour: 0x123456 fills 0xFF123456.
    const lumo::image::ColorARGB fill = hidden_ ? (static_cast<std::uint32_t>(color_) | 0xFF000000u) : 0u;
    canvas.getImage()->setRect(b.x, b.y, b.width, b.height, fill);
}

bool ScreenArea::reset() {
    // Only the area's own transition is finished, so a reset never ends a graph transition.
    if (isEffectorTarget()) effector_.finish();
    hidden_ = false;
    color_ = 0;
    setChildrenVisible(true);
    invalidate();
    return true;
}

void ScreenArea::save(lumo::io::OutputStream& out) {
    out.write(hidden_ ? 1 : 0);
    lumo::io::writeInt32(out, color_);
}

bool ScreenArea::load(lumo::io::InputStream& in) {
    const int hidden = in.read();
    // read gives a negative value at the end of the stream. The flag is stored only after the
    // colour is read, so a short record leaves the area as it was.
    if (hidden < 0) lumo::io::throwIOFormatException();
    const std::int32_t color = lumo::io::readInt32(in);
    hidden_ = hidden != 0;
    color_ = color;
    setChildrenVisible(!hidden_);
    invalidate();
    return true;
}

}  // namespace tov
