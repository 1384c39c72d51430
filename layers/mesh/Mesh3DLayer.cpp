/*
 * Keeps a 3D model layer's 73 numbered properties and applies them in batches. setProperty only
 * records values in the pending store. update applies what is pending in order: the model first,
 * then the common, drawing and placement values, then it rebinds the camera or recomputes, and
 * finally it clears the store. getProperty answers with pending values first. The component paints
 * through the layer until the destructor detaches it, and the layer stays registered with the
 * camera manager under its bound id.
 */
#include "layers/mesh/Mesh3DLayer.h"

#include <array>

#include "layers/camera/Camera3DManager.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/manager/LayerCreation.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerRecord.h"
#include "layers/manager/LayerValueConversions.h"
#include "screen/compo/InputableComponent.h"

namespace tov {
namespace {

// The record tag; readPropertyRecord refuses a record that carries any other.
constexpr std::string_view kTag = "M3DL";

using K = LayerPropertyInfo::ResourceKind;

// Index 29 needs its own descriptor because the common table answers only 0 to 17.
constexpr LayerPropertyInfo kInterpolationInfo{"INTERPOLATION", true, K::kNumber, 1};
// 45 to 72.
constexpr std::array<LayerPropertyInfo, 28> kMeshProperties{{
    {"CAMERA_ID", true, K::kNumber, 1},
    {"X", false, K::kNumber, 2048},
    {"Y", false, K::kNumber, 2048},
    {"Z", false, K::kNumber, 2048},
    {"MX", false, K::kNumber, 2048},
    {"MY", false, K::kNumber, 2048},
    {"MZ", false, K::kNumber, 2048},
    {"LX", false, K::kNumber, 2048},
    {"LY", false, K::kNumber, 2048},
    {"LZ", false, K::kNumber, 2048},
    {"SOX", false, K::kNumber, 2048},
    {"SOY", false, K::kNumber, 2048},
    {"SOZ", false, K::kNumber, 2048},
    {"SX", false, K::kNumber, 2048},
    {"SY", false, K::kNumber, 2048},
    {"SZ", false, K::kNumber, 2048},
    {"RX", false, K::kNumber, 10},
    {"RY", false, K::kNumber, 10},
    {"RZ", false, K::kNumber, 10},
    {"ORX", false, K::kNumber, 10},
    {"ORY", false, K::kNumber, 10},
    {"ORZ", false, K::kNumber, 10},
    {"AUTO_ORIENT", true, K::kNumber, 1},
    {"AUTO_Z_ENABLED", true, K::kNumber, 1},
    {"AUTO_Z_MIN", false, K::kNumber, 1},
    {"AUTO_Z_MAX", false, K::kNumber, 1},
    {"DEPTH_TEST_ENABLED", true, K::kNumber, 1},
    {"MESH_SRC", true, K::kMesh, 1},
}};

}  // namespace

// The layer's on-screen part: paints through the layer while it lives.
class Mesh3DLayer::Component final : public lumo::imagecompo::InputableComponent {
public:
    // detach clears the owner, so a paint after the layer is gone does nothing.
    explicit Component(Mesh3DLayer* owner) : owner_(owner) {}
    void detach() { owner_ = nullptr; }
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        if (owner_) owner_->paint(canvas);
    }
    // The layer's render state is rewritten by every paint, and the triangles
    // are cut at the clip rectangle, so their steps depend on where it lies:
    // a mesh's areas are painted on one thread.
    bool paintsInBands() const override { return false; }

private:
    Mesh3DLayer* owner_;
};

Mesh3DLayer::Mesh3DLayer(const SecReader* scenario, Camera3DManager& cameras)
    : scenario_(scenario), cameras_(cameras), component_(new Component(this)) {
    // Slots kSX - kX = 12 to 14 are SX, SY and SZ, so a new model starts unscaled; every other
    // float stays 0.
    for (int i = 0; i < 3; ++i) floats_[static_cast<std::size_t>(kSX - kX + i)] = 1.0f;
    matrix_.setIdentity();
    bindCamera(0);
}

// The order matters: camera notifications stop first, then the component loses its way back to
// this layer, then it leaves its parent, and only then is this layer's reference dropped.
Mesh3DLayer::~Mesh3DLayer() {
    if (cameraListening_) cameras_.removeListener(cameraId_, this);
    component_->detach();
    if (lumo::imagecompo::Component* parent = component_->getParent()) parent->removeChild(component_);
    component_->release();
}

lumo::imagecompo::Component* Mesh3DLayer::component() { return component_; }
lumo::imagecompo::InputableComponent& Mesh3DLayer::inputComponent() { return *component_; }

// Index 29 and indexes 45 to 72 have mesh descriptors; for example, 50 maps to kMeshProperties[5],
// MY. Every other index goes to the common table, which gives null outside 0 to 17.
const LayerPropertyInfo* Mesh3DLayer::propertyInfo(int index) const {
    if (index == kInterpolation) return &kInterpolationInfo;
    if (index >= kCameraId && index < kPropertyCount)
        return &kMeshProperties[static_cast<std::size_t>(index - kCameraId)];
    return commonLayerPropertyInfo(index);
}

double Mesh3DLayer::getProperty(int index) {
    if (const double* value = pending_.valuePointer(index)) return *value;
    if (const std::optional<double> common = commonComponentProperty(*component_, index)) return *common;
    switch (index) {
        case 0: case 17: return -1.0;  // no image, no hit image
        case kBlendMode: return blendMode_;
        case kOpacity: return fromOpacityByte(opacity_);
        case 11: case 12: return 1.0;  // unscaled
        case kInterpolation: return interpolation_;
        case kCameraId: return cameraId_;
        case kAutoOrient: return autoOrient_;
        case kAutoZEnabled: return autoZEnabled_;
        case kAutoZMin: return autoZMin_;
        case kAutoZMax: return autoZMax_;
        case kDepthTestEnabled: return depthTest_;
        case kMeshSource: return meshSource_;
        default:
            if (index >= kX && index < kX + kFloatCount) return floatProperty(index);
            return 0.0;
    }
}

void Mesh3DLayer::setProperty(int index, double value) { pending_.set(index, value); }

bool Mesh3DLayer::update() {
    // Returns false only when nothing was pending; it returns true even when every pending value
    // equals what the layer already holds.
    if (pending_.empty()) return false;
    bool placementDue = false;
    bool repaintDue = false;
    // The model loads first. A failed load leaves meshSource_ unchanged, so repaintDue stays false
    // while placementDue still forces a recompute. For example, 3.7 floors to index 3.
    if (const double* source = pending_.valuePointer(kMeshSource)) {
        const std::int32_t index = floorToInt32(*source);
        if (index != meshSource_) {
            setMeshSource(index);
            placementDue = true;
            repaintDue = meshSource_ == index;
        }
    }
    setCommonLayerProperties(pending_, *component_);
    if (const double* v = pending_.valuePointer(kBlendMode)) repaintDue |= storeIfChanged(blendMode_, floorToInt32(*v));
    // For example, opacity 0.5 becomes 127.5 + 0.5 = 128 after flooring.
    if (const double* v = pending_.valuePointer(kOpacity))
        repaintDue |= storeIfChanged(opacity_, toOpacityByte(*v));
    if (const double* v = pending_.valuePointer(kInterpolation))
        repaintDue |= storeIfChanged(interpolation_, floorToInt32(*v));
    if (const double* v = pending_.valuePointer(kDepthTestEnabled))
        repaintDue |= storeIfChanged(depthTest_, truncateToInt32(*v));
    for (int index = kX; index < kX + kFloatCount; ++index)
        if (const double* v = pending_.valuePointer(index))
            placementDue |= storeIfChanged(floats_[static_cast<std::size_t>(index - kX)], roundToFloat(*v));
    // Indexes 67 to 70 are consecutive, so kAutoOrient + i addresses the field held in ints[i].
    std::int32_t* ints[] = {&autoOrient_, &autoZEnabled_, &autoZMin_, &autoZMax_};
    for (int i = 0; i < 4; ++i)
        if (const double* v = pending_.valuePointer(kAutoOrient + i))
            placementDue |= storeIfChanged(*ints[i], truncateToInt32(*v));
    // A new camera id rebinds and then recomputes; the same id with changed placement only
    // recomputes. In either case the recompute runs at most once.
    const double* camera = pending_.valuePointer(kCameraId);
    if (camera && floorToInt32(*camera) != cameraId_) {
        bindCamera(floorToInt32(*camera));
        recompute();
    } else if (placementDue) {
        recompute();
    }
    // The component is invalidated only when applyPendingChanges returns false and some drawn
    // value changed.
    if (!component_->applyPendingChanges() && repaintDue) component_->invalidate();
    pending_.clear();
    return true;
}

// The old registration is removed first, under the old id, before cameraId_ is overwritten.
void Mesh3DLayer::bindCamera(std::int32_t id) {
    if (cameraListening_) cameras_.removeListener(cameraId_, this);
    cameraId_ = id;
    cameras_.addListener(id, this);
    cameraListening_ = true;
}

void Mesh3DLayer::save(lumo::io::OutputStream& out) { writePropertyRecord(out, kTag, kPropertyCount, *this); }

bool Mesh3DLayer::load(lumo::io::InputStream& in) {
    // readPropertyRecord only fills pending_ through setProperty; update then applies those
    // values, which loads the model and binds the saved camera.
    if (!readPropertyRecord(in, kTag, kPropertyCount, *this)) return false;
    update();
    return true;
}

std::shared_ptr<ManagedLayer> Mesh3DLayerType::create() { return std::make_shared<Mesh3DLayer>(scenario_, cameras_); }

// The layer is built before the read and is dropped again when the tag or version does not match.
std::shared_ptr<ManagedLayer> Mesh3DLayerType::createFromStream(lumo::io::InputStream& in) {
    auto layer = std::make_shared<Mesh3DLayer>(scenario_, cameras_);
    return layer->load(in) ? layer : nullptr;
}

std::shared_ptr<Mesh3DLayer> createMesh3DLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                               const Mesh3DLayer::Values& values) {
    return createVisibleLayerInPlace<Mesh3DLayer>(layers, id, parentId, values);
}

}  // namespace tov
