// Loading a mesh layer's model with its textures, and drawing it.

#include "image/cache/ImageResourceCache.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "platform/archive/GarEntry.h"
#include "platform/io/IOException.h"
#include "platform/log/Log.h"
#include "render3d/mesh/MeshDrawing.h"
#include "render3d/model/M3MFile.h"
#include "render3d/model/M3MMaterial.h"
#include "render3d/model/M3MModel.h"
#include "render3d/raster/M3MRenderState.h"
#include "scenario/file/ResourceEntry.h"
#include "scenario/file/SecReader.h"
#include "screen/screen2d/Canvas.h"

namespace tov {

// An IOException from a malformed file becomes null, the same as a file with no model; other
// exceptions pass through.
std::shared_ptr<lumo::gl::m3m::M3MFile> readMeshModel(lumo::io::InputStream& in) {
    std::shared_ptr<lumo::gl::m3m::M3MFile> file;
    try {
        file = lumo::gl::m3m::loadModelFile(in);
    } catch (const lumo::io::IOException&) {
        return nullptr;
    }
    if (!file || !file->getModel()) return nullptr;
    // Model units are 100 world units, and the model's y runs upwards.
    lumo::gl::m3m::transformModel(*file, lumo::gl::Matrix4::makeScale(100.0f, -100.0f, 100.0f, 1.0f));
    return file;
}

// Each missing step gives null without a log entry: no scenario, a wrong kind or source, no
// archive path, no readable archive, or no entry stream. Only a model that cannot be read is
// logged.
std::shared_ptr<lumo::gl::m3m::M3MFile> Mesh3DLayer::loadModel(std::int32_t index) const {
    if (!scenario_) return nullptr;
    const ResourceEntry* entry = scenario_->getResource(index);
    if (!entry || !entry->kind.equals("mesh3d") || !entry->source.equals("file-gar")) return nullptr;
    const std::optional<std::string> path = entry->findArcPath();
    if (!path || path->empty()) return nullptr;
    const std::optional<std::u16string> archive = entry->findReadableFile(*scenario_);
    if (!archive || archive->empty()) return nullptr;
    const std::shared_ptr<lumo::io::InputStream> stream = lumo::io::openGarEntryStream(*archive, *path);
    if (!stream) return nullptr;
    std::shared_ptr<lumo::gl::m3m::M3MFile> file = readMeshModel(*stream);
    if (!file) lumo::log::write(lumo::log::kLevelWarning, u"The model of resource %d could not be read.", index);
    return file;
}

void Mesh3DLayer::setMeshSource(std::int32_t index) {
    if (index == meshSource_) return;
    std::shared_ptr<lumo::gl::m3m::M3MFile> file = loadModel(index);
    // On failure nothing changes: the old model, render state, bounds and meshSource_ all stay,
    // and update compares meshSource_ to tell that the load failed.
    if (!file) return;
    // A fresh render state holds this model's textures; paint replaces its matrix on every call.
    auto state = lumo::gl::m3m::M3MRenderState::create(lumo::gl::Matrix4::identity());
    const lumo::gl::m3m::M3MModel* model = file->getModel().get();
    for (const auto& material : model->getMaterials()) {
        const std::string& name = material->getTextureName();
        // scenario_ is non-null here, because loadModel returned a file. A texture for which
        // getImageResource gives nothing is left out of the map.
        if (auto image = getImageResource(scenario_->findResourceIndex(name), scenario_))
            state->textures[name] = std::move(image);
    }
    // The four fields change together, and only after the model and its textures are in hand.
    boundingBox_ = lumo::gl::m3m::computeBoundingBox(model);
    model_ = std::move(file);
    renderState_ = std::move(state);
    meshSource_ = index;
}

void Mesh3DLayer::paint(lumo::screen2d::Canvas& canvas) {
    // Nothing is drawn at opacity 0 or without a model and a render state.
    if (opacity_ == 0 || !model_ || !renderState_) return;
    lumo::gl::m3m::M3MRenderState& state = *renderState_;
    state.matrix = lumo::gl::Matrix4{matrix_.m};
    state.target = canvas.getImage();
    state.opacity = opacity_;
    // Only interpolation 1 turns bilinear on; any other value leaves it off.
    state.bilinear = interpolation_ == 1;
    state.depthTest = depthTest_ != 0;
    // Reset on every paint, so a depth buffer from an earlier canvas is never used while depth
    // testing is off.
    state.depthPixels = nullptr;
    if (state.depthTest) {
        const lumo::gl::DepthBuffer& depth = canvas.getDepthBufferForFrame();
        state.depthPixels = depth.origin;
        state.depthPitch = depth.pitchBytes();
        state.depthWidth = depth.width;
        state.depthHeight = depth.height;
    }
    lumo::gl::m3m::drawModel(state, model_->getModel().get());
    // The canvas belongs to this pass only.
    state.target = nullptr;
    state.depthPixels = nullptr;
}

}  // namespace tov
