/*
 * Implements the graph area, a component whose only content is the transition effector's picture
 * while the area is that effector's target. A frozen transition means the area holds the effector
 * while the effector is idle. beginFrozenTransition starts one by filling the before image with
 * opaque black and preparing the target, and the record saves that state so load can start it
 * again. Property writes wait in pending_ until update, which applies only X and Y. Reads fall
 * back from pending values to the component's common properties, then to fixed defaults.
 */
#include "layers/area/GraphArea.h"

#include "image/cache/ImageResourceCache.h"
#include "layers/area/AreaPainting.h"
#include "layers/effect/ImageEffector.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/manager/LayerValueConversions.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "screen/screen2d/Canvas.h"

namespace tov {
namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// What a property reads while nothing is pending and the component does not
// keep it.
double defaultAreaProperty(int index) {
    switch (index) {
        case 0:
        case 17:
            return -1.0;
        case 10:
        case 11:
        case 12:
            return 1.0;
        default:
            return 0.0;
    }
}

}  // namespace

std::shared_ptr<GraphArea> GraphArea::create(const SecReader& reader, ImageEffector& effector) {
    return makeSharedComponent(new GraphArea(reader, effector));
}

GraphArea::GraphArea(const SecReader& reader, ImageEffector& effector) : reader_(reader), effector_(effector) {
    setDepth(kDepth);
    setVisible(true);
}

bool GraphArea::isEffectorTarget() const { return effector_.getTarget() == this; }

bool GraphArea::isTransitionRunning() const {
    return isEffectorTarget() && effector_.getState() != ImageEffector::kIdle;
}

bool GraphArea::isFrozen() const { return isEffectorTarget() && effector_.getState() == ImageEffector::kIdle; }

void GraphArea::beginFrozenTransition() {
    // Returns at once if the area already holds the effector or attaching fails, so a repeated
    // call cannot restart a transition in progress.
    if (isEffectorTarget() || !effector_.attachTarget(this)) return;
    lumo::image::ImageBRGB& before = *effector_.getBeforeImage();
    before.setOffset(0, 0);
    before.setClipRect(before.getBounds());
    // Offset and clip are reset before the fill so the opaque black covers the whole before image,
    // whatever earlier drawing left set.
    before.setRect(0, 0, before.getWidth(), before.getHeight(), kOpaqueBlack);
    effector_.setBeforeCaptured(true);
    effector_.restoreBeforeImage();
    effector_.prepareTarget();
}

void GraphArea::endTransition() {
    if (isEffectorTarget()) effector_.releaseTarget();
}

void GraphArea::setTransitionRuleImage(std::int32_t resourceIndex, std::int32_t softness) {
    // -1 means no rule image and is ignored, as is any call while the area is not the target; a
    // resource that is not found leaves the current rule unchanged.
    if (!isEffectorTarget() || resourceIndex == -1) return;
    if (std::shared_ptr<lumo::image::Image> rule = getImageResource(resourceIndex, &reader_))
        effector_.setRuleImage(std::move(rule), softness);
}

void GraphArea::paintSelf(lumo::screen2d::Canvas& canvas) {
    Component::clearDepthUnderOpaque(*this, canvas);
    // The result is ignored: the area has nothing of its own to draw, so when the effector draws
    // nothing the area stays cleared.
    paintEffectorPicture(effector_, this, canvas);
}

bool GraphArea::reset() {
    // finish is called while the area is still the target, and only then is the target released;
    // calling endTransition alone skips finish.
    if (isEffectorTarget()) effector_.finish();
    endTransition();
    setGeometry(0, 0, 0, 0);
    pending_.clear();
    return true;
}

void GraphArea::saveRecord(lumo::io::OutputStream& out) {
    writeRecordTag(out, "Grph");
    lumo::io::writeInt32(out, getX());
    lumo::io::writeInt32(out, getY());
    lumo::io::writeInt32(out, getBounds().width);
    lumo::io::writeInt32(out, getBounds().height);
    // The record marks the area frozen only when its before image is captured and its after image
    // is not; a running transition is saved as not frozen and does not resume after load.
    const bool frozen = isFrozen() && effector_.isBeforeCaptured() && !effector_.isAfterCaptured();
    out.write(frozen ? 1 : 0);
}

bool GraphArea::load(lumo::io::InputStream& in) {
    if (isEffectorTarget()) effector_.finish();
    endTransition();
    if (!readRecordTag(in, "Grph")) return false;
    const std::int32_t x = lumo::io::readInt32(in);
    const std::int32_t y = lumo::io::readInt32(in);
    const std::int32_t width = lumo::io::readInt32(in);
    const std::int32_t height = lumo::io::readInt32(in);
    const int frozen = in.read();
    // A negative read means the stream ended, and a short record becomes a format error instead of
    // loading as not frozen.
    if (frozen < 0) lumo::io::throwIOFormatException();
    setGeometry(x, y, width, height);
    // Any byte other than 1 loads as not frozen.
    if (frozen == 1) beginFrozenTransition();
    return true;
}

double GraphArea::getProperty(int index) {
    if (index < 0 || index >= kPropertyCount) return 0.0;
    if (pending_.has(index)) return pending_.valueOr(index, 0.0);
    if (const std::optional<double> own = commonComponentProperty(*this, index)) return *own;
    return defaultAreaProperty(index);
}

void GraphArea::setProperty(int index, double value) {
    // Out-of-range indexes are dropped; accepted values wait in pending_ until update.
    if (index >= 0 && index < kPropertyCount) pending_.set(index, value);
}

bool GraphArea::update() {
    if (pending_.has(kPropX) || pending_.has(kPropY)) {
        // An axis with nothing pending keeps its current coordinate, so setting only X leaves Y
        // where it was.
        const std::int32_t x = pending_.has(kPropX) ? floorToInt32(pending_.valueOr(kPropX, 0.0)) : getX();
        const std::int32_t y = pending_.has(kPropY) ? floorToInt32(pending_.valueOr(kPropY, 0.0)) : getY();
        setPendingPosition(x, y);
        applyPendingChanges();
    }
    // Pending values other than X and Y are discarded here without being applied.
    pending_.clear();
    return true;
}

}  // namespace tov
