#pragma once
// The building blocks shared by every generic span filler: the float to
// integer conversions, the per-span set-up, texel addressing with clamping,
// the bilinear sample, the per-pixel operation of each table position and the
// optional depth test. Included only by the filler sources.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "image/blend/PixelBlend.h"
#include "image/blend/PixelOpSelectors.h"
#include "render3d/raster/RasterVertex.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::gl::span_detail {

// Relative change of q, or change of the texture row, below which a span
// counts as flat: 2^-16.
constexpr float kFlatThreshold = 1.0f / 65536.0f;
constexpr std::int64_t kOne = 65536;  // 1.0 in 16.16
constexpr std::int64_t kHalf = 32768;

// Toward zero into int32. Values beyond the range (a point very close to the
// eye, an infinity) saturate, NaN gives 0, so every result clamps into the
// texture afterwards like any other coordinate.
inline std::int32_t truncSaturate(float f) {
    if (!(f == f)) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(f);
}

// truncSaturate minus 1 where that was above the value.
inline std::int32_t floorSaturate(float f) {
    const std::int32_t t = truncSaturate(f);
    if (t != std::numeric_limits<std::int32_t>::min() && static_cast<float>(t) > f) return t - 1;
    return t;
}

inline std::int64_t clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

template <int P>
struct Position {
    static_assert(P >= 0 && P < kSpanTableSize);
    static constexpr bool kTexture32 = (P & 1) != 0;
    static constexpr bool kTarget32 = (P & 2) != 0;
    static constexpr bool kBilinear = (P & 4) != 0;
    static constexpr bool kOpacity = (P & 8) != 0;
    static constexpr bool kBlend = (P & 16) != 0;
    static constexpr std::ptrdiff_t kTexelBytes = kTexture32 ? 4 : 3;
    static constexpr std::ptrdiff_t kPixelBytes = kTarget32 ? 4 : 3;
};

// A span outside the target is dropped whole, never cut.
inline bool spanInsideTarget(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1) {
    return y >= 0 && y < p.targetHeight && x0 >= 0 && x1 >= x0 && x1 <= p.targetWidth;
}

// Gradients per pixel and the interpolants at the centre of pixel x0.
struct SpanSetup {
    SpanSetup(std::int32_t x0, const RasterVertex& left, const RasterVertex& right)
        : inv(1.0f / (right.x - left.x)),
          dq((right.q - left.q) * inv),
          duq((right.uq - left.uq) * inv),
          dvq((right.vq - left.vq) * inv),
          h(static_cast<float>(x0) + 0.5f - left.x),
          q0(left.q + dq * h),
          uq0(left.uq + duq * h),
          vq0(left.vq + dvq * h) {}

    float inv, dq, duq, dvq, h, q0, uq0, vq0;
};

template <int P>
class TextureReader {
    using Pos = Position<P>;

public:
    explicit TextureReader(const SpanParams& p)
        : pixels_(p.texturePixels), pitch_(p.texturePitch), width_(p.textureWidth), height_(p.textureHeight) {}

    std::int32_t column(std::int32_t u) const { return u < 0 ? 0 : u >= width_ ? width_ - 1 : u; }
    std::int32_t row(std::int32_t v) const { return v < 0 ? 0 : v >= height_ ? height_ - 1 : v; }
    const std::uint8_t* rowAddress(std::int64_t row) const {
        return pixels_ + static_cast<std::ptrdiff_t>(row) * pitch_;
    }
    const std::uint8_t* texel(std::int64_t column, std::int64_t row) const {
        return rowAddress(row) + static_cast<std::ptrdiff_t>(column) * Pos::kTexelBytes;
    }

    // Largest 16.16 coordinate of nearest sampling, and of the base texel of
    // a bilinear sample (the centre of the last column or row).
    std::int64_t nearestLimitU() const { return width_ * kOne - 1; }
    std::int64_t nearestLimitV() const { return height_ * kOne - 1; }
    std::int64_t filterLimitU() const { return (width_ - 1) * kOne; }
    std::int64_t filterLimitV() const { return (height_ - 1) * kOne; }

    // A filter coordinate from a scaled float: half a texel back, clamped.
    static std::int64_t filterCoordinate(float scaled, std::int64_t limit) {
        return clamp64(static_cast<std::int64_t>(truncSaturate(scaled)) - kHalf, 0, limit);
    }

    // The bilinear sample at clamped 16.16 coordinates (u, v). Neighbours are
    // read only under a non-zero weight, so the last column and row never
    // reach past the texture. Returns the texel itself or scratch.
    const std::uint8_t* filtered(std::int64_t u, std::int64_t v, std::uint8_t* scratch) const {
        const std::int32_t fx = static_cast<std::int32_t>(u & 0xFFFF);
        const std::int32_t fy = static_cast<std::int32_t>(v & 0xFFFF);
        const std::uint8_t* base = texel(u >> 16, v >> 16);
        if (fx == 0 && fy == 0) return base;
        if (fy == 0) {
            for (int c = 0; c < Pos::kTexelBytes; ++c) scratch[c] = mix(base[c], base[c + Pos::kTexelBytes], fx);
        } else if (fx == 0) {
            for (int c = 0; c < Pos::kTexelBytes; ++c) scratch[c] = mix(base[c], base[c + pitch_], fy);
        } else {
            const std::uint8_t* below = base + pitch_;
            for (int c = 0; c < Pos::kTexelBytes; ++c) {
                const std::int32_t top = mix(base[c], base[c + Pos::kTexelBytes], fx);
                const std::int32_t bottom = mix(below[c], below[c + Pos::kTexelBytes], fx);
                scratch[c] = mix(top, bottom, fy);
            }
        }
        return scratch;
    }

private:
    // a + ((b - a) * f >> 16), low byte.
    static std::uint8_t mix(std::int32_t a, std::int32_t b, std::int32_t f) {
        return static_cast<std::uint8_t>(a + (((b - a) * f) >> 16));
    }

    const std::uint8_t* pixels_;
    std::int32_t pitch_;
    std::int32_t width_;
    std::int32_t height_;
};

// What a position does with one texel and one target pixel. The PixelOp of
// the blend positions is chosen here, once per span.
template <int P>
class PixelWork {
    using Pos = Position<P>;

public:
    explicit PixelWork(const SpanParams& p) : opacity_(p.opacity) {
        if constexpr (Pos::kBlend) {
            const auto mode = static_cast<std::uint32_t>(p.blendMode);
            if constexpr (Pos::kOpacity) {
                if constexpr (Pos::kTarget32 && Pos::kTexture32) image::blendPixelOpArgbArgbOpacity(op_, mode, p.opacity);
                else if constexpr (Pos::kTarget32) image::blendPixelOpArgbRgbOpacity(op_, mode, p.opacity);
                else if constexpr (Pos::kTexture32) image::blendPixelOpRgbArgbOpacity(op_, mode, p.opacity);
                else image::blendPixelOpRgbRgbOpacity(op_, mode, p.opacity);
            } else {
                if constexpr (Pos::kTarget32 && Pos::kTexture32) image::blendPixelOpArgbArgb(op_, mode);
                else if constexpr (Pos::kTarget32) image::blendPixelOpArgbRgb(op_, mode);
                else if constexpr (Pos::kTexture32) image::blendPixelOpRgbArgb(op_, mode);
                else image::blendPixelOpRgbRgb(op_, mode);
            }
        }
    }

    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        if constexpr (Pos::kBlend) {
            op_.function(d, s, op_.opacity);
        } else if constexpr (Pos::kOpacity) {
            if constexpr (Pos::kTarget32 && Pos::kTexture32) image::drawArgbOverOpacity(d, s, opacity_);
            else if constexpr (Pos::kTarget32) image::compositeRgbAlphaOver(d, s, opacity_);
            else if constexpr (Pos::kTexture32) image::lerpRgb24ByArgb(d, s, opacity_);
            else image::blendRgbRgbOpacity<0>(d, s, opacity_);
        } else {
            if constexpr (Pos::kTarget32 && Pos::kTexture32) image::compositeArgbOver(d, s);
            else if constexpr (Pos::kTarget32) image::blendArgbRgb<0>(d, s);
            else if constexpr (Pos::kTexture32) image::blendColorOverRgb24(d, s);
            else image::blendRgbRgb<0>(d, s);
        }
    }

private:
    std::int32_t opacity_;
    PixelOp op_;
};

// The depth test of the tested fillers: the first fragment depth at the centre
// of pixel x0, one integer step per pixel, pass when not behind the cell, and
// the cell written before the colour. The untested form does nothing.
template <bool Tested>
class DepthTest {
public:
    DepthTest(const SpanParams&, std::int32_t, std::int32_t, const SpanSetup&, const RasterVertex&,
              const RasterVertex&) {}
    bool pass() { return true; }
    void step() {}
};

// The walk of a span along its row of depth cells: a pixel passes when its
// depth is not behind the cell, which takes the depth before the colour; the
// depth steps in 32-bit wrapping integers (depths stay far from the ends for
// z in 0..1).
class DepthCursor {
public:
    DepthCursor(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t depth, std::int32_t step)
        : cell_(reinterpret_cast<std::int32_t*>(reinterpret_cast<std::uint8_t*>(p.depthPixels) +
                                                static_cast<std::ptrdiff_t>(y) * p.depthPitch) +
                x0),
          depth_(depth),
          step_(step) {}

    bool pass() {
        if (depth_ > *cell_) return false;
        *cell_ = depth_;
        return true;
    }
    void step() {
        ++cell_;
        depth_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(depth_) + static_cast<std::uint32_t>(step_));
    }

private:
    std::int32_t* cell_;
    std::int32_t depth_;
    std::int32_t step_;
};

template <>
class DepthTest<true> : public DepthCursor {
public:
    DepthTest(const SpanParams& p, std::int32_t y, std::int32_t x0, const SpanSetup& setup, const RasterVertex& left,
              const RasterVertex& right)
        : DepthCursor(p, y, x0, firstDepth(setup, left, right), truncSaturate(gradient(setup, left, right) * kScale)) {}

private:
    static constexpr float kScale = 1073741824.0f;  // 2^30
    static float gradient(const SpanSetup& setup, const RasterVertex& left, const RasterVertex& right) {
        return (right.z - left.z) * setup.inv;
    }
    static std::int32_t firstDepth(const SpanSetup& setup, const RasterVertex& left, const RasterVertex& right) {
        return truncSaturate((gradient(setup, left, right) * setup.h + left.z) * kScale);
    }
};

template <int P>
std::uint8_t* targetAddress(const SpanParams& p, std::int32_t y, std::int32_t x0) {
    return p.targetPixels + static_cast<std::ptrdiff_t>(y) * p.targetPitch +
           static_cast<std::ptrdiff_t>(x0) * Position<P>::kPixelBytes;
}

}  // namespace lumo::gl::span_detail
