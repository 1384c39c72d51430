#pragma once
// A bone: a matrix relative to its parent bone. A parent is always a chunk
// read earlier, so the chain up to the root never loops.

#include <memory>
#include <string>

#include "render3d/math/Matrix4.h"
#include "render3d/model/M3MObject.h"

namespace lumo::gl::m3m {

class M3MBone : public M3MObject {
public:
    ~M3MBone() override;

    const std::string& getName() const { return name_; }
    const Matrix4& getMatrix() const { return matrix_; }
    void setMatrix(const Matrix4& matrix) { matrix_ = matrix; }
    const std::shared_ptr<M3MBone>& getParent() const { return parent_; }
    // The bone's matrix times each ancestor's, from the parent upwards.
    Matrix4 getWorldMatrix() const;

protected:
    void readPayload() override;

private:
    std::string name_;
    Matrix4 matrix_;  // all zero until read
    std::shared_ptr<M3MBone> parent_;
};

}  // namespace lumo::gl::m3m
