#pragma once
// The affine form's texel positions without the chain of float additions:
// the span's u and v are the sums u, u + du, (u + du) + du, ... rounded after
// every addition, and the pictures depend on every rounding. While a sum
// stays in one binade (one sign and one exponent) and du is not half an ulp
// from a whole number of ulps, each addition moves the sum by the same whole
// number of ulps, so the float's bit pattern steps by a fixed integer: the
// positions of any pixel of such a run are one integer multiply-add away,
// and a group of pixels needs no addition of the one before it. Near the
// binade's ends, at zero and on ties the sums are formed one at a time as
// before. Every value is bit for bit the sequential sum.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "render3d/raster/SimdSpanSteps.h"

namespace lumo::gl::simd_span {

// A run of sequential sums: value j (j < count) has the bit pattern
// bits + j * stride.
struct ExactRun {
    std::int32_t bits;
    std::int32_t stride;
    std::uint32_t count;
};

// The run of the sums at, at + step, ... as far as the stride is known to
// hold; at least the value at itself.
inline ExactRun exactRun(float at, float step) {
    constexpr std::uint32_t kLong = 1u << 30;
    constexpr std::int32_t kFraction = (1 << 23) - 1;
    const auto b0 = std::bit_cast<std::int32_t>(at);
    const float next = at + step;
    const auto b1 = std::bit_cast<std::int32_t>(next);
    // The same inputs give the same sum: the value stays put for good.
    if (b1 == b0) return {b0, 0, kLong};
    const std::int32_t exponent = (b0 >> 23) & 0xFF;
    // Zero, subnormal, infinite and NaN sums, and a step into another binade
    // or across zero, go one at a time.
    if (exponent == 0 || exponent == 0xFF || (b0 >> 23) != (b1 >> 23)) return {b0, 0, 1};
    // A step half an ulp from a whole number of ulps rounds to even, which
    // depends on the value. (All three are exact as doubles.)
    // The ulp 2^(exponent - 150) is a normal double, made from its bits.
    const double ulp = std::bit_cast<double>(static_cast<std::uint64_t>(exponent - 150 + 1023) << 52);
    if (std::fabs(static_cast<double>(step) - (static_cast<double>(next) - static_cast<double>(at))) == ulp / 2)
        return {b0, 0, 1};
    // The magnitude moves by stride ulps a step as long as every sum lands
    // at least one ulp inside the binade; the second value is known.
    const std::int32_t stride = b1 - b0;
    const std::int64_t fraction = b0 & kFraction;
    const std::int64_t last = stride > 0 ? (kFraction - fraction) / stride : (fraction - 1) / -std::int64_t{stride};
    std::int64_t count = last > 1 ? last + 1 : 2;
    if (count > kLong) count = kLong;
    return {b0, stride, static_cast<std::uint32_t>(count)};
}

// One of the two stepped positions of an affine span, handed out Lanes
// values at a time as bit patterns.
class ExactSteps {
public:
    ExactSteps(float at, float step) : step_(step) { plan(at); }

    // Whether the next lanes values (and the one after them) lie in the
    // current run, so that bits() + k stride() gives them.
    bool within(std::uint32_t lanes) const { return left_ > lanes; }
    std::int32_t bits() const { return run_.bits; }
    std::int32_t stride() const { return run_.stride; }
    void advance(std::uint32_t lanes) {
        run_.bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(run_.bits) +
                                              lanes * static_cast<std::uint32_t>(run_.stride));
        left_ -= lanes;
    }
    // The next count values summed one at a time, into out.
    void serial(float* out, int count) {
        float at = std::bit_cast<float>(run_.bits);
        for (int k = 0; k < count; ++k) {
            out[k] = at;
            at += step_;
        }
        plan(at);
    }
    // The next value, as a float.
    float current() const { return std::bit_cast<float>(run_.bits); }
    // What each value adds to the one before it.
    float step() const { return step_; }

    // The next four values.
    __m128 four() {
        if (within(4)) {
            const __m128i values = _mm_add_epi32(_mm_set1_epi32(run_.bits), strides_);
            advance(4);
            return _mm_castsi128_ps(values);
        }
        alignas(16) float out[4];
        serial(out, 4);
        return _mm_load_ps(out);
    }

private:
    void plan(float at) {
        run_ = exactRun(at, step_);
        left_ = run_.count;
        strides_ = _mm_setr_epi32(0, run_.stride, run_.stride * 2, run_.stride * 3);
    }

    float step_;
    ExactRun run_{};
    std::uint32_t left_ = 0;  // values of the run from bits() on
    __m128i strides_;
};

// The affine form with the positions of ExactSteps, four a step: the same
// values as u and v stepped one addition at a time.
class ExactAffineSteps {
public:
    ExactAffineSteps(float u, float v, float du, float dv) : u_(u, du), v_(v, dv) {}

    template <bool Bilinear>
    FourPositions next(const FourLimits<Bilinear>& limits) {
        return limits.positions(u_.four(), v_.four());
    }

    ExactSteps& u() { return u_; }
    ExactSteps& v() { return v_; }
    const ExactSteps& u() const { return u_; }
    const ExactSteps& v() const { return v_; }

private:
    ExactSteps u_, v_;
};

}  // namespace lumo::gl::simd_span
