#pragma once
// A layer that shows a 3D model of the scenario's resources, placed in the
// world by its properties and projected through one numbered camera.
//
// Its component is an ordinary input-taking component of the layer tree;
// its bounds always equal the screen rectangle that the model's bounding
// box covers, so it invalidates and hit-tests where the model is. Painting
// hands the model to the software rasteriser with the model-to-screen matrix
// and, when depth testing is on, the canvas's depth buffer, cleared once per
// frame by whichever depth-tested drawer comes first.
//
// The model comes from a resource of kind "mesh3d" and source "file-gar": an
// entry of a block archive, read as a model file and scaled by 100 with y
// turned downwards. Material textures are the scenario's images of the
// texture's name. A model that cannot be loaded leaves the previous one.
//
// Saved record 'M3DL': u32 tag, u32 version 0, then properties 0 to 72 as
// 73 doubles (592 bytes).

#include <array>
#include <cstdint>
#include <memory>

#include "layers/camera/Camera3DListener.h"
#include "layers/manager/LayerPropertyValues.h"
#include "layers/manager/ManagedLayer.h"
#include "render3d/math/Matrix4f.h"
#include "render3d/mesh/ModelTransform.h"
#include "screen/animation/AnimationTargetElement.h"

namespace lumo::imagecompo {
class InputableComponent;
}
namespace lumo::screen2d {
class Canvas;
}
namespace lumo::gl::m3m {
class M3MFile;
class M3MRenderState;
}

namespace tov {

class Camera3DManager;
class LayerManager;
class SecReader;

class Mesh3DLayer final : public lumo::animation::AnimationTargetElement,
                          public ManagedLayer,
                          public Camera3DListener {
public:
    static constexpr const char* kTypeName = "Mesh3DLayer";
    static constexpr int kPropertyCount = 73;
    using Values = LayerPropertyValues<kPropertyCount>;

    enum Property : int {
        kBlendMode = 9,
        kOpacity = 10,
        kInterpolation = 29,
        kCameraId = 45,
        kX = 46,  // 46 to 66 are floats: X Y Z, MX MY MZ, LX LY LZ, SOX SOY SOZ, SX SY SZ, RX RY RZ, ORX ORY ORZ
        kMX = 49,
        kLX = 52,
        kSOX = 55,
        kSX = 58,
        kRX = 61,
        kORX = 64,
        kAutoOrient = 67,
        kAutoZEnabled = 68,
        kAutoZMin = 69,
        kAutoZMax = 70,
        kDepthTestEnabled = 71,
        kMeshSource = 72,
    };

    // The scenario may be null (no model ever loads); both outlive the layer.
    Mesh3DLayer(const SecReader* scenario, Camera3DManager& cameras);
    ~Mesh3DLayer() override;
    Mesh3DLayer(const Mesh3DLayer&) = delete;
    Mesh3DLayer& operator=(const Mesh3DLayer&) = delete;

    const char* typeName() const override { return kTypeName; }
    lumo::imagecompo::Component* component() override;
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }
    void save(lumo::io::OutputStream& out) override;
    const LayerPropertyInfo* propertyInfo(int index) const override;

    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    bool update() override;

    void onCameraChanged() override { recompute(); }

    // Reads the record save wrote; false for another tag or version. A short
    // record throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in);

    // Follows the camera of that id from now on.
    void bindCamera(std::int32_t id);
    // Loads the model of that resource with its textures; a failure keeps
    // the model there was.
    void setMeshSource(std::int32_t index);
    // The matrix from the properties and the camera, then the bounds.
    void recompute();
    // Draws the model into the canvas's image (called by the component).
    void paint(lumo::screen2d::Canvas& canvas);

    lumo::imagecompo::InputableComponent& inputComponent();
    const Matrix4f& matrix() const { return matrix_; }
    std::int32_t meshSource() const { return meshSource_; }
    std::int32_t cameraId() const { return cameraId_; }
    std::int32_t storedOpacity() const { return opacity_; }
    const lumo::gl::m3m::BoundingBox& boundingBox() const { return boundingBox_; }
    const std::shared_ptr<lumo::gl::m3m::M3MRenderState>& renderState() const { return renderState_; }

private:
    class Component;
    static constexpr int kFloatCount = 21;

    std::shared_ptr<lumo::gl::m3m::M3MFile> loadModel(std::int32_t index) const;
    float floatProperty(int index) const { return floats_[static_cast<std::size_t>(index - kX)]; }
    lumo::gl::Matrix4 placement() const;
    void updateBounds();

    const SecReader* scenario_;
    Camera3DManager& cameras_;
    Component* component_;
    Values pending_;

    std::int32_t blendMode_ = 0;
    std::int32_t opacity_ = 255;
    std::int32_t interpolation_ = 0;
    std::int32_t cameraId_ = 0;
    std::array<float, kFloatCount> floats_{};
    std::int32_t autoOrient_ = 0;
    std::int32_t autoZEnabled_ = 0;
    std::int32_t autoZMin_ = 0;
    std::int32_t autoZMax_ = 0x3FFFFFFF;
    std::int32_t depthTest_ = 1;

    bool cameraListening_ = false;
    Matrix4f matrix_;
    std::int32_t meshSource_ = -1;
    std::shared_ptr<lumo::gl::m3m::M3MFile> model_;
    std::shared_ptr<lumo::gl::m3m::M3MRenderState> renderState_;
    lumo::gl::m3m::BoundingBox boundingBox_;
};

class Mesh3DLayerType final : public ManagedLayerType {
public:
    Mesh3DLayerType(const SecReader* scenario, Camera3DManager& cameras) : scenario_(scenario), cameras_(cameras) {}

    std::shared_ptr<ManagedLayer> create() override;
    // Null for a record of another tag or version.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return Mesh3DLayer::kTypeName; }

private:
    const SecReader* scenario_;
    Camera3DManager& cameras_;
};

// A model file read from the stream and placed in the world: model units
// become 100 world units and y turns downwards. Null when the file is
// malformed or has no model.
std::shared_ptr<lumo::gl::m3m::M3MFile> readMeshModel(lumo::io::InputStream& in);

// A new mesh layer under id in place of a non-global layer there, with the
// common defaults (Z the negated id) under the given values, attached under
// the parent layer's component (detached when the parent has none). Empty
// when the type is not registered or the id belongs to a global layer.
std::shared_ptr<Mesh3DLayer> createMesh3DLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                               const Mesh3DLayer::Values& values);

}  // namespace tov
