/*
 * Reads meshes and their subsets. In M3MMesh::validate, each subset's index and vertex ranges are
 * checked against the mesh's buffer counts. getMatrix resolves the optional bone to a world
 * matrix.
 */
#include "render3d/model/M3MMesh.h"

#include "platform/io/IOException.h"
#include "render3d/model/M3MBone.h"
#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MMaterial.h"

namespace lumo::gl::m3m {

void M3MSubset::readPayload() {
    primitiveType_ = readUInt32();
    firstIndex_ = readUInt32();
    indexCount_ = readUInt32();
    firstVertex_ = readUInt32();
    vertexCount_ = readUInt32();
    material_ = readMaterialRef();
}

// With firstIndex 10 and indexCount 30, the test needs 29 < indexCount - 10, so the buffer must
// hold at least 40 indices. A count of 0 passes for any first index below the buffer's count.
void M3MSubset::check(std::uint32_t vertexCount, std::uint32_t indexCount) const {
    // The first element is tested before the rest, so the differences below
    // never wrap.
    const bool fits = primitiveType_ >= 1 && primitiveType_ <= 5 && firstIndex_ < indexCount &&
                      (indexCount_ == 0 || indexCount_ - 1 < indexCount - firstIndex_) && firstVertex_ < vertexCount &&
                      (vertexCount_ == 0 || vertexCount_ - 1 < vertexCount - firstVertex_);
    if (!fits) io::throwIOFormatException();
}

Matrix4 M3MMesh::getMatrix() const { return bone_ ? bone_->getWorldMatrix() : Matrix4::identity(); }

void M3MMesh::addChild(const std::shared_ptr<M3MObject>& child) {
    if (auto subset = std::dynamic_pointer_cast<M3MSubset>(child)) subsets_.push_back(std::move(subset));
}

void M3MMesh::readPayload() {
    name_ = readName();
    vertexBuffer_ = readVertexBufferRef();
    indexBuffer_ = readIndexBufferRef();
    bone_ = readBoneRef();
}

void M3MMesh::validate() const {
    if (!vertexBuffer_ || !indexBuffer_) io::throwIOFormatException();
    // An empty vertex or index buffer fails every subset, since check needs the first element
    // below the count.
    for (const auto& subset : subsets_) subset->check(vertexBuffer_->getVertexCount(), indexBuffer_->getIndexCount());
}

}  // namespace lumo::gl::m3m
