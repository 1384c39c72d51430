#include "render3d/model/M3MModel.h"

#include "render3d/model/M3MBone.h"
#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MMaterial.h"
#include "render3d/model/M3MMesh.h"

namespace lumo::gl::m3m {
namespace {

template <typename T>
void appendIf(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<M3MObject>& child) {
    if (auto typed = std::dynamic_pointer_cast<T>(child)) list.push_back(std::move(typed));
}

}  // namespace

void M3MModel::addChild(const std::shared_ptr<M3MObject>& child) {
    // A child is of one class at most, so at most one list takes it.
    appendIf(vertexBuffers_, child);
    appendIf(indexBuffers_, child);
    appendIf(materials_, child);
    appendIf(bones_, child);
    appendIf(meshes_, child);
}

void M3MModel::readPayload() { bone_ = readBoneRef(); }

}  // namespace lumo::gl::m3m
