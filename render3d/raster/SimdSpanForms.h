#pragma once
// The three forms of an SSE2 span filler at table position P, untested or
// depth-tested, and the choice among them. Included only by the SSE2 filler
// source, inside "#if defined(__SSE2__)".

#include <cstddef>
#include <cstdint>
#include <limits>

#include "render3d/raster/SimdSpanExactSteps.h"
#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SimdSpanPixels.h"
#include "render3d/raster/SimdSpanScaledRow.h"
#include "render3d/raster/SimdSpanSteps.h"
#include "render3d/raster/SimdSpanTexels.h"
#include "render3d/raster/SimdSpanTurnedEights.h"
#include "render3d/raster/SimdSpanTurnedSixteens.h"
#include "render3d/raster/SimdSpanWide.h"
#include "render3d/raster/SpanSampling.h"

namespace lumo::gl::simd_span {

constexpr float kFlat = 1.0f / 65536.0f;  // 2^-16
constexpr std::int32_t kFixedShift = 17;   // 15.17 columns and rows
constexpr std::int32_t kFixedOne = 1 << kFixedShift;

// Toward zero, and to nearest (ties to even), saturating as the generic
// fillers convert: beyond the int32 range the nearest end of it, NaN 0. The
// processor's own conversion gives INT32_MIN for both ends, which put a
// texture coordinate past 16384 texels (2^31 in 15.17) on the first column or
// row instead of the last.
inline std::int32_t truncInt(float f) { return span_detail::truncSaturate(f); }
inline std::int32_t nearestInt(float f) {
    if (!(f == f)) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    return _mm_cvtss_si32(_mm_set_ss(f));  // at or below -2^31 the processor gives INT32_MIN, the nearest end
}

template <bool Depth>
class DepthCells {
public:
    DepthCells(const SpanParams&, std::int32_t, std::int32_t, float, float) {}
    bool pass() { return true; }
    void step() {}
};

// The depth at the first pixel's centre and its step, each converted once.
template <>
class DepthCells<true> : public span_detail::DepthCursor {
public:
    DepthCells(const SpanParams& p, std::int32_t y, std::int32_t x0, float z0, float dz)
        : DepthCursor(p, y, x0, truncInt(z0 * 1073741824.0f), truncInt(dz * 1073741824.0f)) {}
};

// Wide: the copy built for processors with AVX2, where positions 3 and 7
// compose eight pixels a step and the other bilinear 32-bit texel positions
// sample eight at a time. Wider (with Wide): the copy built for processors
// with AVX-512BW, where turned and scaled sprites take sixteen a step.
template <int P, bool Depth, bool Wide = false, bool Wider = false>
class SimdSpan {
    using L = Layout<P>;

public:
    SimdSpan(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& left,
             const RasterVertex& right, bool exact)
        : left_(left),
          right_(right),
          targetOrigin_(p.targetPixels),
          y_(y),
          x0_(x0),
          exact_(exact),
          n_(x1 - x0),
          dz_((right.z - left.z) / (right.x - left.x)),
          dq_((right.q - left.q) / (right.x - left.x)),
          duq_((right.uq - left.uq) / (right.x - left.x)),
          dvq_((right.vq - left.vq) / (right.x - left.x)),
          h_(static_cast<float>(x0) + 0.5f - left.x),
          q0_(left.q + h_ * dq_),
          uq0_(left.uq + h_ * duq_),
          vq0_(left.vq + h_ * dvq_),
          texture_(p.texturePixels),
          texturePitch_(p.texturePitch),
          width_(p.textureWidth),
          height_(p.textureHeight),
          lastColumn_(static_cast<float>(p.textureWidth - 1)),
          lastRow_(static_cast<float>(p.textureHeight - 1)),
          opacity_(p.opacity),
          target_(p.targetPixels + static_cast<std::ptrdiff_t>(y) * p.targetPitch +
                  static_cast<std::ptrdiff_t>(x0) * L::kPixelBytes),
          depth_(p, y, x0, left.z + h_ * dz_, dz_),
          batch_(p.opacity) {}

    SpanForm draw() {
        const float rel = (left_.q - right_.q) / right_.q;
        if (!(rel < kFlat && rel > -kFlat)) {
            perspective();
            return SpanForm::kPerspective;
        }
        const float r = recip(left_.q, exact_);
        const float a = left_.vq * r;
        const float b = right_.vq * r;
        bool affine;
        if constexpr (L::kBilinear) {
            const float diff = a - b;
            affine = !(diff < kFlat && diff > -kFlat);
        } else {
            affine = truncInt(a) != truncInt(b);
        }
        if (affine) {
            this->affine();
            return SpanForm::kAffine;
        }
        fixedRow();
        return SpanForm::kFixedRow;
    }

private:
    const std::uint8_t* texel(std::int32_t column, std::int32_t row) const {
        return texture_ + static_cast<std::ptrdiff_t>(row) * texturePitch_ +
               static_cast<std::ptrdiff_t>(column) * L::kTexelBytes;
    }
    // The depth test, the sample (only for a pixel that passes) and the step.
    template <class Sample>
    void pixel(Sample&& sample) {
        if (depth_.pass()) batch_.put(target_, sample());
        target_ += L::kPixelBytes;
        depth_.step();
    }

    // The n pixels of the span, their positions four at a time from
    // steps.next(). Untested spans sample and write whole groups of four
    // adjacent pixels at once; the depth-tested ones and the last pixels
    // go one at a time.
    // The first k pixels are drawn already.
    template <class Steps>
    void pixels(Steps& steps, std::int32_t k = 0) {
        const float scale = L::kBilinear ? 512.0f : 1.0f;
        const FourLimits<L::kBilinear> limits(scale * lastColumn_, scale * lastRow_);
        const TexelGrid<L::kTexelBytes> grid(texture_, texturePitch_);
        if constexpr (Wide && !Depth && (P == 3 || P == 7)) {
            const std::int32_t done = overEights<L::kBilinear>(steps, limits, grid, target_, n_ - k);
            target_ += done * L::kPixelBytes;
            k += done;
        } else if constexpr (Wide && !Depth && L::kBilinear && L::kTexture32) {
            k += bilinearEights(steps, limits, grid, n_ - k, [this](__m128i first, __m128i second) {
                batch_.writeFour(target_, first);
                batch_.writeFour(target_ + 4 * L::kPixelBytes, second);
                target_ += 8 * L::kPixelBytes;
            });
        }
        for (; k < n_; k += 4) {
            const FourPositions at = steps.next(limits);
            const std::int32_t count = n_ - k < 4 ? n_ - k : 4;
            if (!Depth && count == 4) {
                if constexpr (L::kBilinear)
                    batch_.writeFour(target_, bilinearFour(grid, at.u, at.v));
                else
                    batch_.writeFour(target_, nearestFour(grid, at.u, at.v));
                target_ += 4 * L::kPixelBytes;
                continue;
            }
            const FourInts us(at.u), vs(at.v);
            for (std::int32_t j = 0; j < count; ++j) {
                const std::int32_t u = us.lane[j], v = vs.lane[j];
                pixel([&] {
                    if constexpr (L::kBilinear)
                        return bilinear<L::kTexelBytes, 9>(texel(u >> 9, v >> 9), texturePitch_, u & 511, v & 511);
                    else
                        return loadPixel<L::kTexelBytes>(texel(u, v));
                });
            }
        }
    }

    void perspective() {
        // Bilinear positions come out in 23.9 from q / 512.
        const float scale = L::kBilinear ? 512.0f : 1.0f;
        PerspectiveSteps steps(q0_ / scale, uq0_, vq0_, dq_ / scale, duq_, dvq_, exact_);
        pixels(steps);
    }

    void affine() {
        const float r = L::kBilinear ? recip(q0_ / 512.0f, exact_) : recip(q0_, exact_);
        ExactAffineSteps steps(uq0_ * r, vq0_ * r, duq_ * r, dvq_ * r);
        std::int32_t k = 0;
        if constexpr (Wide && !Depth && L::kBilinear && L::kTexture32) {
            if (turnedEightsFit(texturePitch_, width_, height_)) {
                const RowStep down = followSpan(texture_, targetOrigin_, y_, x0_, steps.u().current(),
                                                steps.v().current(), steps.u().step(), steps.v().step());
                if constexpr (Wider) {
                    k = turnedSixteens<P>(steps, down, 512.0f * lastColumn_, 512.0f * lastRow_, texture_, texturePitch_,
                                          target_, n_, opacity_);
                    target_ += k * L::kPixelBytes;
                }
                const std::int32_t done = turnedEights<P>(steps, down, 512.0f * lastColumn_, 512.0f * lastRow_, texture_,
                                                          texturePitch_, width_, target_, n_ - k, opacity_);
                target_ += done * L::kPixelBytes;
                k += done;
            }
        }
        pixels(steps, k);
    }

    // count pixels with the samples sample(0), sample(1), ... (sample(k)
    // depends on k alone): on untested spans whole groups of four are
    // written at once.
    template <class Sample>
    void run(std::uint32_t count, Sample&& sample) {
        std::uint32_t k = 0;
        if constexpr (!Depth) {
            for (; k + 4 <= count; k += 4) {
                batch_.writeFour(target_, fourLanes(sample(k), sample(k + 1), sample(k + 2), sample(k + 3)));
                target_ += 4 * L::kPixelBytes;
            }
        }
        for (; k < count; ++k) pixel([&] { return sample(k); });
    }

    // count pixels of one texel column (an edge run), vertically filtered
    // with fy when filtering.
    void edgeRun(std::uint32_t count, std::int32_t value, const std::uint8_t* row, std::int32_t fy) {
        const std::uint8_t* source = row + static_cast<std::ptrdiff_t>(value >> kFixedShift) * L::kTexelBytes;
        if constexpr (L::kBilinear) {
            run(count, [&](std::uint32_t) { return bilinear<L::kTexelBytes, 15>(source, texturePitch_, 0, fy); });
        } else {
            run(count, [&](std::uint32_t) { return loadPixel<L::kTexelBytes>(source); });
        }
    }

    // count texels from source, one per pixel, unfiltered: a block copy or
    // an 8-byte blend where the untested 24 from 24 positions allow it.
    void consecutiveRun(std::uint32_t count, const std::uint8_t* source) {
        if constexpr (!Depth && !L::kTexture32 && !L::kTarget32) {
            const std::size_t bytes = static_cast<std::size_t>(count) * 3;
            if constexpr (L::kOpacity) blendBlock(target_, source, bytes, opacity_);
            else copyBlock(target_, source, bytes);
            target_ += bytes;
            return;
        }
        run(count, [&](std::uint32_t k) {
            return loadPixel<L::kTexelBytes>(source + static_cast<std::ptrdiff_t>(k) * L::kTexelBytes);
        });
    }

    // The 15.17 column of pixel k of a run starting at start, in 32-bit
    // wrapping steps as the run steps it.
    static std::int32_t column(std::int32_t start, std::int32_t step, std::uint32_t k) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + k * static_cast<std::uint32_t>(step));
    }

    void fixedRow() {
        float u = uq0_ / q0_;
        const float du = duq_ / q0_;
        float v = vq0_ / q0_;
        if constexpr (L::kBilinear) {
            u -= 0.5f;
            v -= 0.5f;
        }
        const std::int32_t u0 = nearestInt(u * 131072.0f);
        const std::int32_t step = nearestInt(du * 131072.0f);
        std::int32_t fixedV = nearestInt(v * 131072.0f);
        const std::int32_t rowLimit = (height_ - 1) * kFixedOne;
        fixedV = fixedV < 0 ? 0 : fixedV > rowLimit ? rowLimit : fixedV;
        const std::uint8_t* row = texel(0, fixedV >> kFixedShift);
        const std::int32_t fy = (fixedV >> 2) & 0x7FFF;

        std::uint32_t leadCount, insideCount, trailCount;
        std::int32_t leadValue, insideStart, trailValue;
        splitClampedRun(u0, step, static_cast<std::uint32_t>(n_), (width_ - 1) * kFixedOne, leadCount, leadValue,
                        insideCount, insideStart, trailCount, trailValue);
        edgeRun(leadCount, leadValue, row, fy);

        const std::uint8_t* start = row + static_cast<std::ptrdiff_t>(insideStart >> kFixedShift) * L::kTexelBytes;
        if constexpr (!L::kBilinear) {
            // One column per pixel along the whole span (measured without wrapping).
            const std::int64_t last = static_cast<std::int64_t>(u0) + static_cast<std::int64_t>(step) * (n_ - 1);
            if ((last >> kFixedShift) - (u0 >> kFixedShift) == n_ - 1) {
                consecutiveRun(insideCount, start);
            } else {
                run(insideCount, [&](std::uint32_t k) {
                    return loadPixel<L::kTexelBytes>(row + (column(insideStart, step, k) >> kFixedShift) *
                                                               L::kTexelBytes);
                });
            }
        } else if (step == kFixedOne && (u0 & (kFixedOne - 1)) == 0 && (fixedV & (kFixedOne - 1)) == 0) {
            consecutiveRun(insideCount, start);
        } else {
            if constexpr (Wide && !Depth && (P == 4 || P == 6)) {
                // A scaled row of 24-bit texels: eight pixels a step as far
                // as the texels can be read four bytes at a time.
                const std::uint32_t done = scaledRowReach(insideStart, step, insideCount, width_);
                if (done > 0) {
                    scaledRowEights<L::kPixelBytes>(row, fy != 0 ? row + texturePitch_ : row, insideStart, step,
                                                    done, fy, target_);
                    target_ += static_cast<std::ptrdiff_t>(done) * L::kPixelBytes;
                    insideStart = column(insideStart, step, done);
                    insideCount -= done;
                }
            }
            filteredRun(insideCount, insideStart, step, row, fy);
        }
        edgeRun(trailCount, trailValue, row, fy);
    }

    // count pixels at 15.17 positions start, start + step, ... along row,
    // filtered down with fy.
    void filteredRun(std::uint32_t count, std::int32_t insideStart, std::int32_t step, const std::uint8_t* row,
                     std::int32_t fy) {
        const std::uint8_t* start = row + static_cast<std::ptrdiff_t>(insideStart >> kFixedShift) * L::kTexelBytes;
        if (step == kFixedOne) {
            const std::int32_t fx = (insideStart >> 2) & 0x7FFF;
            run(count, [&](std::uint32_t k) {
                return bilinear<L::kTexelBytes, 15>(start + static_cast<std::ptrdiff_t>(k) * L::kTexelBytes,
                                                    texturePitch_, fx, fy);
            });
        } else {
            run(count, [&](std::uint32_t k) {
                const std::int32_t pos = column(insideStart, step, k);
                return bilinear<L::kTexelBytes, 15>(row + (pos >> kFixedShift) * L::kTexelBytes, texturePitch_,
                                                    (pos >> 2) & 0x7FFF, fy);
            });
        }
    }

    const RasterVertex& left_;
    const RasterVertex& right_;
    const std::uint8_t* targetOrigin_;  // target pixel (0, 0)
    std::int32_t y_, x0_;
    bool exact_;
    std::int32_t n_;
    float dz_, dq_, duq_, dvq_, h_, q0_, uq0_, vq0_;
    const std::uint8_t* texture_;
    std::int32_t texturePitch_;
    std::int32_t width_;
    std::int32_t height_;
    float lastColumn_, lastRow_;  // as floats, for the limits
    std::int32_t opacity_;
    std::uint8_t* target_;
    DepthCells<Depth> depth_;
    PixelBatch<P> batch_;
};

}  // namespace lumo::gl::simd_span
