#pragma once
// Span filler fixtures: a texture and a target held in vectors of exactly
// their size (so ASan sees any read past the last texel), an optional depth
// buffer, span ends built from plain texel coordinates, and a seeded random
// span generator.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "render3d/raster/RasterVertex.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::gl::testing {

// A span end at column x with texel coordinates (u, v), q and depth z.
inline RasterVertex spanEnd(float x, float u, float v, float q = 1.0f, float z = 0.0f) {
    return RasterVertex{x, 0.0f, z, q, u * q, v * q};
}

struct SpanCanvas {
    // Formats follow the table position: bit 0 a 32-bit texture, bit 1 a
    // 32-bit target.
    SpanCanvas(std::int32_t position, std::int32_t textureWidth, std::int32_t textureHeight,
               std::int32_t targetWidth, std::int32_t targetHeight)
        : textureBytes((position & 1) != 0 ? 4 : 3),
          targetBytes((position & 2) != 0 ? 4 : 3),
          textureWidth(textureWidth),
          textureHeight(textureHeight),
          targetWidth(targetWidth),
          targetHeight(targetHeight),
          texture(static_cast<std::size_t>(textureWidth * textureHeight * textureBytes)),
          target(static_cast<std::size_t>(targetWidth * targetHeight * targetBytes)),
          depth(static_cast<std::size_t>(targetWidth * targetHeight), std::numeric_limits<std::int32_t>::max()) {}

    std::uint8_t* texel(std::int32_t x, std::int32_t y) {
        return texture.data() + (y * textureWidth + x) * textureBytes;
    }
    std::uint8_t* pixel(std::int32_t x, std::int32_t y) {
        return target.data() + (y * targetWidth + x) * targetBytes;
    }

    SpanParams params(std::int32_t opacity = 255, std::int32_t blendMode = 0) {
        return SpanParams(target.data(), targetWidth * targetBytes, targetWidth, targetHeight, texture.data(),
                          textureWidth * textureBytes, textureWidth, textureHeight, depth.data(), targetWidth * 4,
                          targetWidth, targetHeight, opacity, blendMode);
    }

    template <class Random>
    void randomise(Random& random) {
        std::uniform_int_distribution<int> byte(0, 255);
        for (auto& b : texture) b = static_cast<std::uint8_t>(byte(random));
        for (auto& b : target) b = static_cast<std::uint8_t>(byte(random));
        // Fully transparent and opaque alphas are the branches worth hitting often.
        if (textureBytes == 4)
            for (std::size_t i = 3; i < texture.size(); i += 4) {
                const int pick = byte(random) % 4;
                if (pick == 0) texture[i] = 0;
                if (pick == 1) texture[i] = 255;
            }
    }

    std::int32_t textureBytes;
    std::int32_t targetBytes;
    std::int32_t textureWidth;
    std::int32_t textureHeight;
    std::int32_t targetWidth;
    std::int32_t targetHeight;
    std::vector<std::uint8_t> texture;
    std::vector<std::uint8_t> target;
    std::vector<std::int32_t> depth;
};

struct RandomSpan {
    std::int32_t y, x0, x1;
    RasterVertex left, right;
};

// Spans as the scan conversion makes them (x0 = ceil(L.x - 0.5), x1 =
// ceil(R.x - 0.5), inside the target), with q equal at both ends often enough
// that every form is drawn, rows shared or crossed, coordinates reaching past
// the texture on every side and z within 0 .. 1.
template <class Random>
RandomSpan randomSpan(Random& random, std::int32_t targetWidth, std::int32_t targetHeight, float textureWidth,
                      float textureHeight) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    RandomSpan s{};
    s.y = std::uniform_int_distribution<std::int32_t>(0, targetHeight - 1)(random);
    for (;;) {
        const float a = unit(random) * static_cast<float>(targetWidth);
        const float b = unit(random) * static_cast<float>(targetWidth);
        const float lx = a < b ? a : b;
        const float rx = a < b ? b : a;
        s.x0 = static_cast<std::int32_t>(std::ceil(lx - 0.5f));
        s.x1 = static_cast<std::int32_t>(std::ceil(rx - 0.5f));
        if (s.x0 >= s.x1 || rx - lx < 0.25f) continue;
        const float ql = 0.25f + unit(random) * 2.0f;
        const int shape = std::uniform_int_distribution<int>(0, 3)(random);
        const float qr = shape == 0 ? 0.25f + unit(random) * 2.0f : ql;
        const float ul = (unit(random) * 1.6f - 0.3f) * textureWidth;
        const float ur = (unit(random) * 1.6f - 0.3f) * textureWidth;
        float vl = (unit(random) * 1.6f - 0.3f) * textureHeight;
        float vr = (unit(random) * 1.6f - 0.3f) * textureHeight;
        if (shape == 1) vr = vl;                                    // one row, exactly
        if (shape == 2) vr = std::floor(vl) + unit(random) * 0.99f;  // one row, moving
        s.left = spanEnd(lx, ul, vl, ql, unit(random));
        s.right = spanEnd(rx, ur, vr, qr, unit(random));
        return s;
    }
}

}  // namespace lumo::gl::testing
