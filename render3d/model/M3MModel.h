#pragma once
// The model of a file: every buffer, material, bone and mesh among its
// children, each kind in file order.

#include <memory>
#include <vector>

#include "render3d/model/M3MObject.h"

namespace lumo::gl::m3m {

class M3MMesh;

class M3MModel : public M3MObject {
public:
    const std::vector<std::shared_ptr<M3MVertexBuffer>>& getVertexBuffers() const { return vertexBuffers_; }
    const std::vector<std::shared_ptr<M3MIndexBuffer>>& getIndexBuffers() const { return indexBuffers_; }
    const std::vector<std::shared_ptr<M3MMaterial>>& getMaterials() const { return materials_; }
    const std::vector<std::shared_ptr<M3MBone>>& getBones() const { return bones_; }
    const std::vector<std::shared_ptr<M3MMesh>>& getMeshes() const { return meshes_; }
    // Kept as the file names it; drawing does not use it.
    const std::shared_ptr<M3MBone>& getBone() const { return bone_; }

protected:
    void addChild(const std::shared_ptr<M3MObject>& child) override;
    void readPayload() override;

private:
    std::vector<std::shared_ptr<M3MVertexBuffer>> vertexBuffers_;
    std::vector<std::shared_ptr<M3MIndexBuffer>> indexBuffers_;
    std::vector<std::shared_ptr<M3MMaterial>> materials_;
    std::vector<std::shared_ptr<M3MBone>> bones_;
    std::vector<std::shared_ptr<M3MMesh>> meshes_;
    std::shared_ptr<M3MBone> bone_;
};

}  // namespace lumo::gl::m3m
