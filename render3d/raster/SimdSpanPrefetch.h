#pragma once
// Texture lines asked for ahead of the spans of a turned or scaled sprite.
// Such spans cross the texture's rows at a slant, and each reads lines the
// spans before it did not: lines a row apart in memory that the processor's
// own prefetching does not foresee, so each would be a wait for memory.
// While a group of pixels is drawn, the lines a few spans on of its first
// and last texel are asked for. Where the spans go in the texture from row
// to row is learned from the span drawn before on the same thread, when that
// was the row above or below in the same drawing (a polygon's spans come row
// after row); that covers turned, sheared, unevenly scaled and mirrored
// sprites alike. The first span of a drawing has no such neighbour: it takes
// the lines to either side across the direction of its steps, about a step's
// length apart, where the next spans of a turned and evenly scaled sprite
// lie. Only the timing changes: nothing read here reaches a picture, and a
// prefetch outside the texture reads nothing.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <xmmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "render3d/raster/SimdSpanExactSteps.h"

namespace lumo::gl::simd_span {

// How far the texel positions move from one span of a drawing to the next
// (23.9 units a row), when known.
struct RowStep {
    float u = 0.0f, v = 0.0f;
    bool known = false;
};

// The span drawn last on this thread: what from, and where its texels lay.
struct LastSpan {
    const void* texture = nullptr;
    const void* target = nullptr;
    std::int32_t y = 0, x0 = 0;
    float u = 0.0f, v = 0.0f, du = 0.0f, dv = 0.0f;
};
inline thread_local LastSpan tLastSpan;

// The row step to the span of target row y from pixel x0 on, whose first
// position is (u, v) and whose positions step by (du, dv) a pixel, from the
// span drawn before on this thread when that was the row above or below it
// from the same texture onto the same target; then notes this span.
inline RowStep followSpan(const void* texture, const void* target, std::int32_t y, std::int32_t x0, float u,
                          float v, float du, float dv) {
    LastSpan& last = tLastSpan;
    RowStep step;
    if (last.texture == texture && last.target == target && (y == last.y + 1 || y == last.y - 1)) {
        // The span before, carried along its own steps to this one's first pixel.
        const auto along = static_cast<float>(x0 - last.x0);
        step = {u - (last.u + along * last.du), v - (last.v + along * last.dv), true};
    }
    last = {texture, target, y, x0, u, v, du, dv};
    return step;
}

class TexelLinesBeside {
public:
    // How many spans on the lines are asked for.
    static constexpr float kSpans = 4.0f;

    // steps: the span's 23.9 positions; down: the step to the next span;
    // pitch: the texture's row step.
    TexelLinesBeside(const ExactAffineSteps& steps, RowStep down, const std::uint8_t* texture, std::ptrdiff_t pitch)
        : texture_(reinterpret_cast<std::uintptr_t>(texture)),
          ahead_(down.known),
          across_(down.known ? cells(kSpans * down.u) * 4 + cells(kSpans * down.v) * pitch
                             : cells(kSpans * steps.u().step()) * pitch - cells(kSpans * steps.v().step()) * 4) {}

    // Asks for the lines beside the texels at the byte offsets first and last.
    void request(std::int32_t first, std::int32_t last) const {
        line(first, across_);
        line(last, across_);
        if (ahead_) return;
        line(first, -across_);
        line(last, -across_);
    }

private:
    // Whole texels in a 23.9 distance (none for a NaN or a distance beyond
    // any texture).
    static std::ptrdiff_t cells(float distance) {
        const float texels = std::nearbyint(distance / 512.0f);
        return std::fabs(texels) <= 65536.0f ? static_cast<std::ptrdiff_t>(texels) : 0;
    }
    void line(std::int32_t offset, std::ptrdiff_t away) const {
        // Addresses outside the texture are only formed, never read.
        const std::uintptr_t at =
            texture_ + static_cast<std::uintptr_t>(static_cast<std::ptrdiff_t>(offset) + away);
        _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
    }

    std::uintptr_t texture_;
    bool ahead_;  // the side the next spans lie on is known
    std::ptrdiff_t across_;
};

}  // namespace lumo::gl::simd_span
