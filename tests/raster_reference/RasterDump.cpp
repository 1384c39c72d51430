// Draws the meshes read from standard input through the clipping and the
// triangle set-up with a counting span filler and writes how often each
// target pixel was drawn, for raster_reference.py.
//
// Input, little-endian: a u32 mesh count, then per mesh six i32 (target width
// and height, viewport x, y, width, height), a u32 vertex count, the vertices
// (six f32 each: x, y, z, w, u, v in clip space), a u32 triangle count and
// three u32 vertex indices per triangle. Output per mesh: one byte per target
// pixel, rows top-down, the number of spans that covered it (at most 255).

#include <cstdint>
#include <cstdio>
#include <vector>

#include "render3d/raster/TriangleSetup.h"

namespace {

bool readBytes(void* out, std::size_t n) { return std::fread(out, 1, n, stdin) == n; }

template <class T>
bool readValue(T& out) {
    return readBytes(&out, sizeof out);
}

lumo::gl::SpanForm countSpan(const lumo::gl::SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1,
                             const lumo::gl::RasterVertex&, const lumo::gl::RasterVertex&) {
    if (y < 0 || y >= p.targetHeight || x0 < 0 || x1 > p.targetWidth) {
        std::fprintf(stderr, "raster_dump: span %d: %d..%d outside the target\n", y, x0, x1);
        return lumo::gl::SpanForm::kNone;
    }
    std::uint8_t* row = p.targetPixels + static_cast<std::ptrdiff_t>(y) * p.targetPitch;
    for (std::int32_t x = x0; x < x1; ++x)
        if (row[x] < 255) ++row[x];
    return lumo::gl::SpanForm::kAffine;
}

int fail(const char* what) {
    std::fprintf(stderr, "raster_dump: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    std::uint32_t meshes = 0;
    if (!readValue(meshes)) return fail("no mesh count");
    for (std::uint32_t m = 0; m < meshes; ++m) {
        std::int32_t h[6];
        std::uint32_t vertexCount = 0;
        if (!readBytes(h, sizeof h) || !readValue(vertexCount)) return fail("short mesh header");
        const std::int32_t width = h[0], height = h[1];
        if (width < 1 || height < 1 || width > 4096 || height > 4096 || vertexCount > 65536)
            return fail("bad mesh header");
        std::vector<lumo::gl::RasterVertex> vertices(vertexCount);
        std::uint32_t triangleCount = 0;
        if (!readBytes(vertices.data(), vertices.size() * sizeof(lumo::gl::RasterVertex)) ||
            !readValue(triangleCount) || triangleCount > 1u << 20)
            return fail("short vertices");
        std::vector<std::uint32_t> indices(std::size_t{triangleCount} * 3);
        if (!readBytes(indices.data(), indices.size() * 4)) return fail("short triangles");

        std::vector<std::uint8_t> counts(static_cast<std::size_t>(width) * height);
        const lumo::gl::SpanParams params(counts.data(), width, width, height, nullptr, 0, 1, 1, nullptr, 0, 0, 0,
                                          255, 0);
        const lumo::gl::Viewport viewport{static_cast<float>(h[2]), static_cast<float>(h[3]),
                                          static_cast<float>(h[2] + h[4]), static_cast<float>(h[3] + h[5])};
        for (std::uint32_t t = 0; t < triangleCount; ++t) {
            lumo::gl::RasterVertex triangle[3];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t index = indices[t * 3 + k];
                if (index >= vertexCount) return fail("index past the vertices");
                triangle[k] = vertices[index];
            }
            lumo::gl::drawPolygon(triangle, triangle + 3, viewport, 1.0f, 1.0f, &countSpan, params);
        }
        std::fwrite(counts.data(), 1, counts.size(), stdout);
    }
    return 0;
}
