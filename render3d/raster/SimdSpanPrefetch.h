#pragma once
// Texture lines asked for ahead of the spans of a turned or scaled sprite.
// Such spans cross the texture's rows at a slant, and each reads lines the
// spans before it did not: lines a row apart in memory that the processor's
// own prefetching does not foresee, so each would be a wait for memory. The
// next spans of a turned and evenly scaled sprite lie beside this one in the
// texture, across the direction of its steps, about a step's length apart;
// while a group of pixels is drawn, the lines a few spans to either side of
// its first and last texel are asked for (which side the next spans lie on
// depends on the drawing's mirroring; the lines on the side already drawn
// are at hand and cost little). Only the timing changes: nothing read here
// reaches a picture, and a prefetch outside the texture reads nothing.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <xmmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "render3d/raster/SimdSpanExactSteps.h"

namespace lumo::gl::simd_span {

class TexelLinesBeside {
public:
    // How many spans on the lines are asked for.
    static constexpr float kSpans = 4.0f;

    // steps: the span's 23.9 positions; pitch: the texture's row step.
    TexelLinesBeside(const ExactAffineSteps& steps, const std::uint8_t* texture, std::ptrdiff_t pitch)
        : texture_(reinterpret_cast<std::uintptr_t>(texture)),
          across_(cells(kSpans * steps.u().step()) * pitch - cells(kSpans * steps.v().step()) * 4) {}

    // Asks for the lines beside the texels at the byte offsets first and last.
    void request(std::int32_t first, std::int32_t last) const {
        line(first, across_);
        line(last, across_);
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
    std::ptrdiff_t across_;
};

}  // namespace lumo::gl::simd_span
