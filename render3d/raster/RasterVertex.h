#pragma once
// A polygon corner as the clipper and the scan conversion pass it on. Before
// the division by w the six floats are x, y, z, w, u, v in clip coordinates
// (u and v in texels); after it they are the screen column x, the screen row y,
// z / w, q = 1 / w and the texel coordinates times q. Clipping interpolates all
// six linearly; the span fillers read the divided form.

namespace lumo::gl {

struct RasterVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float q = 0.0f;
    float uq = 0.0f;
    float vq = 0.0f;
};

}  // namespace lumo::gl
