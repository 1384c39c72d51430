#pragma once
// A layer that shows nothing and edits one camera: properties 24 to 42 are
// the camera id and the camera's fields, so the ordinary layer commands and
// property animations can set and move a camera. The layer keeps only the
// camera id; the camera's fields are saved with the camera manager.
//
// Written properties wait until update. Then a new CAMERA_ID is taken first,
// and the field values go to the camera of that id; an id without a camera
// takes nothing and reads 0.
//
// Saved record 'Camr': u32 tag, u32 version 0, then properties 0 to 24 as
// 25 doubles (208 bytes).

#include <cstdint>
#include <memory>

#include "layers/manager/LayerPropertyValues.h"
#include "layers/manager/ManagedLayer.h"
#include "screen/animation/AnimationTargetElement.h"

namespace tov {

class Camera3DManager;
class LayerManager;

class Camera3DLayer final : public lumo::animation::AnimationTargetElement, public ManagedLayer {
public:
    static constexpr const char* kTypeName = "Camera3DLayer";
    static constexpr int kPropertyCount = 43;
    static constexpr int kCameraIdProperty = 24;
    static constexpr int kSavedPropertyCount = 25;
    using Values = LayerPropertyValues<kPropertyCount>;

    explicit Camera3DLayer(Camera3DManager& cameras) : cameras_(cameras) {}

    const char* typeName() const override { return kTypeName; }
    lumo::imagecompo::Component* component() override { return nullptr; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }
    void save(lumo::io::OutputStream& out) override;
    const LayerPropertyInfo* propertyInfo(int index) const override;

    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    bool update() override;

    // Reads the record save wrote; false for another tag or version. A short
    // record throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in);

    std::int32_t cameraId() const { return cameraId_; }

private:
    Values pending_;
    Camera3DManager& cameras_;
    std::int32_t cameraId_ = 0;
};

class Camera3DLayerType final : public ManagedLayerType {
public:
    explicit Camera3DLayerType(Camera3DManager& cameras) : cameras_(cameras) {}

    std::shared_ptr<ManagedLayer> create() override;
    // Null for a record of another tag or version.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return Camera3DLayer::kTypeName; }

private:
    Camera3DManager& cameras_;
};

// A new camera layer under id, in place of a non-global layer there: the
// values are applied and the camera updated. No defaults, no parent (it has
// no component). Empty when the type is not registered or the id belongs to
// a global layer.
std::shared_ptr<Camera3DLayer> createCamera3DLayer(LayerManager& layers, std::int32_t id,
                                                   const Camera3DLayer::Values& values);

}  // namespace tov
