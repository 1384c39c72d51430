#include "render3d/model/M3MBone.h"

namespace lumo::gl::m3m {

M3MBone::~M3MBone() {
    // A file may chain any number of bones through their parents. Releasing
    // the chain link by link, rather than each destructor releasing the next,
    // keeps a long chain from exhausting the stack.
    std::shared_ptr<M3MBone> next = std::move(parent_);
    while (next && next.use_count() == 1) {
        std::shared_ptr<M3MBone> after = std::move(next->parent_);
        next = std::move(after);
    }
}

Matrix4 M3MBone::getWorldMatrix() const {
    Matrix4 world = matrix_;
    for (const M3MBone* bone = parent_.get(); bone; bone = bone->parent_.get()) world.multiply(world, bone->matrix_);
    return world;
}

void M3MBone::readPayload() {
    name_ = readName();
    matrix_ = readMatrix();
    parent_ = readBoneRef();
}

}  // namespace lumo::gl::m3m
