#pragma once
// A mesh draws from one vertex buffer through one index buffer, placed by an
// optional bone, in subsets that each take a range of indices and a material.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render3d/math/Matrix4.h"
#include "render3d/model/M3MObject.h"

namespace lumo::gl::m3m {

class M3MSubset : public M3MObject {
public:
    // Primitive types are numbered as in Direct3D; 1 to 5 are accepted and
    // only 4 is drawn.
    static constexpr std::uint32_t kTriangleList = 4;

    std::uint32_t getPrimitiveType() const { return primitiveType_; }
    std::uint32_t getFirstIndex() const { return firstIndex_; }
    std::uint32_t getIndexCount() const { return indexCount_; }
    std::uint32_t getFirstVertex() const { return firstVertex_; }
    std::uint32_t getVertexCount() const { return vertexCount_; }
    const std::shared_ptr<M3MMaterial>& getMaterial() const { return material_; }

    // Throws unless the subset's ranges lie within vertexCount vertices and
    // indexCount indices.
    void check(std::uint32_t vertexCount, std::uint32_t indexCount) const;

protected:
    void readPayload() override;

private:
    std::uint32_t primitiveType_ = 0;
    std::uint32_t firstIndex_ = 0;
    std::uint32_t indexCount_ = 0;
    std::uint32_t firstVertex_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::shared_ptr<M3MMaterial> material_;
};

class M3MMesh : public M3MObject {
public:
    const std::string& getName() const { return name_; }
    const std::shared_ptr<M3MVertexBuffer>& getVertexBuffer() const { return vertexBuffer_; }
    const std::shared_ptr<M3MIndexBuffer>& getIndexBuffer() const { return indexBuffer_; }
    const std::shared_ptr<M3MBone>& getBone() const { return bone_; }
    const std::vector<std::shared_ptr<M3MSubset>>& getSubsets() const { return subsets_; }
    // The world matrix of the bone, or the identity without one.
    Matrix4 getMatrix() const;

protected:
    void addChild(const std::shared_ptr<M3MObject>& child) override;
    void readPayload() override;
    // Both buffers present and every subset within them.
    void validate() const override;

private:
    std::string name_;
    std::shared_ptr<M3MVertexBuffer> vertexBuffer_;
    std::shared_ptr<M3MIndexBuffer> indexBuffer_;
    std::shared_ptr<M3MBone> bone_;
    std::vector<std::shared_ptr<M3MSubset>> subsets_;
};

}  // namespace lumo::gl::m3m
