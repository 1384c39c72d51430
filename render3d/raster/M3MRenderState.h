#pragma once
// The drawing state of one mesh layer: where its triangles go (target image
// and depth buffer), how they are drawn (depth test, opacity, filter) and the
// texture of every material texture name. The layer holds it through a shared
// pointer and replaces it whenever it loads another model.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "render3d/math/Matrix4.h"

namespace lumo::image {
class Image;
}

namespace lumo::gl::m3m {

class M3MRenderState {
public:
    explicit M3MRenderState(const Matrix4& matrix) : matrix(matrix) {}

    // A new state for the given matrix, every other field at its default; the
    // layer assigns it over the state it held.
    static std::shared_ptr<M3MRenderState> create(const Matrix4& matrix) {
        return std::make_shared<M3MRenderState>(matrix);
    }

    Matrix4 matrix;                        // model space to clip space
    image::Image* target = nullptr;        // 24- or 32-bit bitmap drawn into, not owned
    std::int32_t* depthPixels = nullptr;   // cell of target pixel (0, 0)
    std::int32_t depthPitch = 0;           // bytes between depth rows
    std::int32_t depthWidth = 0;
    std::int32_t depthHeight = 0;
    bool depthTest = false;
    std::int32_t opacity = 255;
    bool bilinear = false;
    std::map<std::string, std::shared_ptr<image::Image>> textures;  // by material texture name
};

}  // namespace lumo::gl::m3m
