#pragma once
// The three forms of a generic span filler and the dispatcher that picks one
// per span, for table position P, with or without the depth test. Each form
// does the same per-pixel work and differs only in how it steps the texture
// coordinates:
// - perspective: one division by the interpolated q per pixel;
// - affine: one division for the span, the coordinates then step linearly;
// - fixed row: one texture row (or row pair) for the whole span and a 16.16
//   column coordinate stepped in integers, in at most three runs (before the
//   coordinate enters the texture, inside it, after it has left), so only the
//   edge runs are clamped.
// Included only by the filler sources.

#include <cmath>

#include "render3d/raster/SpanSampling.h"

namespace lumo::gl::span_detail {

// Everything a form needs once the guard has passed.
template <int P, bool Tested>
struct SpanState {
    SpanState(const SpanParams& p, std::int32_t y, std::int32_t x0, const RasterVertex& left,
              const RasterVertex& right)
        : setup(x0, left, right),
          texture(p),
          work(p),
          depth(p, y, x0, setup, left, right),
          target(targetAddress<P>(p, y, x0)) {}

    // The depth test, the pixel work on the texel the sampler gives, and the
    // step to the next pixel. A hidden pixel reads no texel.
    template <class Sampler>
    void pixel(Sampler&& sample) {
        if (depth.pass()) work(target, sample());
        target += Position<P>::kPixelBytes;
        depth.step();
    }

    SpanSetup setup;
    TextureReader<P> texture;
    PixelWork<P> work;
    DepthTest<Tested> depth;
    std::uint8_t* target;
};

template <int P, bool Tested>
void perspectiveForm(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& left,
                     const RasterVertex& right) {
    if (!spanInsideTarget(p, y, x0, x1)) return;
    SpanState<P, Tested> s(p, y, x0, left, right);
    const SpanSetup& g = s.setup;
    const TextureReader<P>& tex = s.texture;
    float q = g.q0;
    float uq = g.uq0;
    float vq = g.vq0;
    if constexpr (!Position<P>::kBilinear) {
        for (std::int32_t x = x0; x < x1; ++x) {
            s.pixel([&] {
                const float k = 1.0f / q;
                return tex.texel(tex.column(truncSaturate(uq * k)), tex.row(truncSaturate(vq * k)));
            });
            q += g.dq;
            uq += g.duq;
            vq += g.dvq;
        }
    } else {
        // 65536 / q as the reciprocal of q * 2^-16, stepped alongside q.
        constexpr float kInvOne = 1.0f / 65536.0f;
        const float dqScaled = g.dq * kInvOne;
        float qScaled = g.q0 * kInvOne;
        float scale = 65536.0f / g.q0;
        std::uint8_t scratch[4];
        for (std::int32_t x = x0; x < x1; ++x) {
            s.pixel([&] {
                return tex.filtered(tex.filterCoordinate(uq * scale, tex.filterLimitU()),
                                    tex.filterCoordinate(vq * scale, tex.filterLimitV()), scratch);
            });
            qScaled += dqScaled;
            scale = 1.0f / qScaled;
            uq += g.duq;
            vq += g.dvq;
        }
    }
}

template <int P, bool Tested>
void affineForm(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& left,
                const RasterVertex& right) {
    if (!spanInsideTarget(p, y, x0, x1)) return;
    SpanState<P, Tested> s(p, y, x0, left, right);
    const SpanSetup& g = s.setup;
    const TextureReader<P>& tex = s.texture;
    if constexpr (!Position<P>::kBilinear) {
        const float k = 1.0f / g.q0;
        float u = g.uq0 * k;
        float v = g.vq0 * k;
        const float du = g.duq * k;
        const float dv = g.dvq * k;
        for (std::int32_t x = x0; x < x1; ++x) {
            s.pixel([&] { return tex.texel(tex.column(truncSaturate(u)), tex.row(truncSaturate(v))); });
            u += du;
            v += dv;
        }
    } else {
        const float scale = 65536.0f / g.q0;
        float u = g.uq0 * scale;
        float v = g.vq0 * scale;
        const float du = g.duq * scale;
        const float dv = g.dvq * scale;
        std::uint8_t scratch[4];
        for (std::int32_t x = x0; x < x1; ++x) {
            s.pixel([&] {
                return tex.filtered(tex.filterCoordinate(u, tex.filterLimitU()),
                                    tex.filterCoordinate(v, tex.filterLimitV()), scratch);
            });
            u += du;
            v += dv;
        }
    }
}

// Calls pixel(coordinate) for the n coordinates c, c + d, c + 2d, ... each
// clamped to 0 .. limit, as three runs: the pixels before the coordinate
// enters the range take the edge it starts beyond, the pixels inside take
// their own coordinate unclamped, the rest the edge it left through. All run
// arithmetic is 64-bit, so no step or count overflows.
template <class Pixel>
void forEachClampedCoordinate(std::int64_t c, std::int64_t d, std::int64_t limit, std::int32_t n, Pixel&& pixel) {
    std::int64_t done = 0;
    if (c < 0 || c > limit) {
        const bool below = c < 0;
        std::int64_t lead = n;
        if (below && d > 0) lead = (-c + d - 1) / d;
        if (!below && d < 0) lead = (c - limit + (-d) - 1) / (-d);
        if (lead > n) lead = n;
        const std::int64_t edge = below ? 0 : limit;
        for (; done < lead; ++done) pixel(edge);
        c += lead * d;
    }
    if (done == n) return;
    // c now lies in the range unless a step longer than the range jumped it.
    std::int64_t inside = n - done;
    if (c < 0 || c > limit) inside = 0;
    else if (d > 0) inside = (limit - c) / d + 1;
    else if (d < 0) inside = c / (-d) + 1;
    if (inside > n - done) inside = n - done;
    for (std::int64_t k = 0; k < inside; ++k, c += d) pixel(c);
    done += inside;
    const std::int64_t edge = c < 0 ? 0 : limit;
    for (; done < n; ++done) pixel(edge);
}

template <int P, bool Tested>
void fixedRowForm(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& left,
                  const RasterVertex& right) {
    if (!spanInsideTarget(p, y, x0, x1)) return;
    SpanState<P, Tested> s(p, y, x0, left, right);
    const SpanSetup& g = s.setup;
    const TextureReader<P>& tex = s.texture;
    const float scale = 65536.0f / g.q0;
    const std::int64_t step = floorSaturate(g.duq * scale);
    const std::int32_t n = x1 - x0;
    if constexpr (!Position<P>::kBilinear) {
        const std::int64_t v = clamp64(truncSaturate(g.vq0 * scale), 0, tex.nearestLimitV());
        const std::uint8_t* row = tex.rowAddress(v >> 16);
        forEachClampedCoordinate(floorSaturate(g.uq0 * scale), step, tex.nearestLimitU(), n, [&](std::int64_t u) {
            s.pixel([&] { return row + static_cast<std::ptrdiff_t>(u >> 16) * Position<P>::kTexelBytes; });
        });
    } else {
        const std::int64_t v = tex.filterCoordinate(g.vq0 * scale, tex.filterLimitV());
        const std::int64_t start = static_cast<std::int64_t>(floorSaturate(g.uq0 * scale)) - kHalf;
        std::uint8_t scratch[4];
        forEachClampedCoordinate(start, step, tex.filterLimitU(), n, [&](std::int64_t u) {
            s.pixel([&] { return tex.filtered(u, v, scratch); });
        });
    }
}

// Perspective where q changes by at least 2^-16 of itself along the span;
// otherwise fixed row where the span stays on one texture row (filter off) or
// its row changes by less than 2^-16 (filter on); otherwise affine. A NaN
// never selects the perspective form.
template <int P, bool Tested>
SpanForm dispatch(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& left,
                  const RasterVertex& right) {
    if (!spanInsideTarget(p, y, x0, x1)) return SpanForm::kNone;
    const float r = (left.q - right.q) / right.q;
    if (std::fabs(r) >= kFlatThreshold) {
        perspectiveForm<P, Tested>(p, y, x0, x1, left, right);
        return SpanForm::kPerspective;
    }
    const float vLeft = left.vq / left.q;
    const float vRight = right.vq / right.q;
    bool oneRow;
    if constexpr (Position<P>::kBilinear) {
        oneRow = !(std::fabs(vRight - vLeft) >= kFlatThreshold);
    } else {
        oneRow = floorSaturate(vLeft) == floorSaturate(vRight);
    }
    if (oneRow) {
        fixedRowForm<P, Tested>(p, y, x0, x1, left, right);
        return SpanForm::kFixedRow;
    }
    affineForm<P, Tested>(p, y, x0, x1, left, right);
    return SpanForm::kAffine;
}

}  // namespace lumo::gl::span_detail
