// Runs the generic span fillers on the batches read from standard input and
// writes the form of every span and the target after the batch to standard
// output, for span_reference.py.
//
// Input, little-endian: a u32 batch count, then per batch six i32 (table
// position, texture width and height, target width and height, opacity), the
// texture bytes, the target bytes, an i32 span count and per span three i32
// (y, x0, x1) and twelve f32 (left then right: x, y, z, q, uq, vq).
// Output per batch: one byte per span (0 dropped, 1 perspective, 2 affine,
// 3 fixed row), then the target bytes.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "render3d/raster/SpanFillers.h"

namespace {

bool readBytes(void* out, std::size_t n) { return std::fread(out, 1, n, stdin) == n; }

template <class T>
bool readValue(T& out) {
    return readBytes(&out, sizeof out);
}

bool readVertex(lumo::gl::RasterVertex& v) {
    float f[6];
    if (!readBytes(f, sizeof f)) return false;
    v = lumo::gl::RasterVertex{f[0], f[1], f[2], f[3], f[4], f[5]};
    return true;
}

int fail(const char* what) {
    std::fprintf(stderr, "span_dump: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    std::uint32_t batches = 0;
    if (!readValue(batches)) return fail("no batch count");
    for (std::uint32_t b = 0; b < batches; ++b) {
        std::int32_t h[6];
        if (!readBytes(h, sizeof h)) return fail("short batch header");
        const std::int32_t position = h[0], tw = h[1], th = h[2], gw = h[3], gh = h[4], opacity = h[5];
        if (position < 0 || position > 15 || tw < 1 || th < 1 || tw > 4096 || th > 4096 || gw < 1 || gh < 1 ||
            gw > 4096 || gh > 65536)
            return fail("bad batch header");
        const std::int32_t texelBytes = (position & 1) != 0 ? 4 : 3;
        const std::int32_t pixelBytes = (position & 2) != 0 ? 4 : 3;
        std::vector<std::uint8_t> texture(static_cast<std::size_t>(tw) * th * texelBytes);
        std::vector<std::uint8_t> target(static_cast<std::size_t>(gw) * gh * pixelBytes);
        std::int32_t spans = 0;
        if (!readBytes(texture.data(), texture.size()) || !readBytes(target.data(), target.size()) ||
            !readValue(spans) || spans < 0)
            return fail("short batch");
        const lumo::gl::SpanParams params(target.data(), gw * pixelBytes, gw, gh, texture.data(), tw * texelBytes,
                                          tw, th, nullptr, 0, 0, 0, opacity, 0);
        const lumo::gl::SpanFiller fill = lumo::gl::genericSpanFiller(position);
        std::vector<std::uint8_t> forms;
        for (std::int32_t s = 0; s < spans; ++s) {
            std::int32_t yx[3];
            lumo::gl::RasterVertex left, right;
            if (!readBytes(yx, sizeof yx) || !readVertex(left) || !readVertex(right)) return fail("short span");
            forms.push_back(static_cast<std::uint8_t>(fill(params, yx[0], yx[1], yx[2], left, right)));
        }
        std::fwrite(forms.data(), 1, forms.size(), stdout);
        std::fwrite(target.data(), 1, target.size(), stdout);
    }
    return 0;
}
