#pragma once
// The texel positions of four pixels at a time for the perspective form of
// the SSE2 span fillers (the affine form's are in SimdSpanExactSteps.h), and
// the limits both forms share. The perspective interpolants are still
// summed one pixel at a time (one lane each, so every sum is the one a
// pixel-by-pixel loop forms), but the reciprocal, the products, the limits
// and the truncations are done on the four pixels together.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

namespace lumo::gl::simd_span {

// 2 r0 - (a r0) r0 on four lanes with r0 the estimate or the rounded quotient;
// lane for lane what the one-lane form gives.
inline __m128 recipFour(__m128 a, bool exact) {
    const __m128 r0 = exact ? _mm_div_ps(_mm_set1_ps(1.0f), a) : _mm_rcp_ps(a);
    return _mm_sub_ps(_mm_add_ps(r0, r0), _mm_mul_ps(_mm_mul_ps(a, r0), r0));
}

// Four pixels' texel positions, limited to the texture: columns and rows
// (nearest), or 23.9 positions half a texel back (bilinear).
struct FourPositions {
    __m128i u, v;
};

// u limited to at most hi, then at least 0 (a NaN takes hi), truncated: the
// lane form of limit() and the conversion that follows it.
inline __m128i limitFour(__m128 u, __m128 hi) {
    return _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(u, hi), _mm_setzero_ps()));
}

// Limits (hiU, hiV) and the offset subtracted before them: -256 for 23.9
// bilinear positions, nothing for nearest ones.
template <bool Bilinear>
struct FourLimits {
    FourLimits(float u, float v) : hiU(_mm_set1_ps(u)), hiV(_mm_set1_ps(v)), back(_mm_set1_ps(256.0f)) {}

    FourPositions positions(__m128 u, __m128 v) const {
        if constexpr (Bilinear) {
            u = _mm_sub_ps(u, back);
            v = _mm_sub_ps(v, back);
        }
        return {limitFour(u, hiU), limitFour(v, hiV)};
    }

    __m128 hiU, hiV, back;
};

// The perspective form: q, uq and vq stepped pixel by pixel in the lanes of
// one register, the four pixels' values then turned into columns of q, uq and
// vq for the division.
class PerspectiveSteps {
public:
    PerspectiveSteps(float q, float uq, float vq, float dq, float duq, float dvq, bool exact)
        : at_(_mm_setr_ps(q, uq, vq, 0.0f)), step_(_mm_setr_ps(dq, duq, dvq, 0.0f)), exact_(exact) {}

    template <bool Bilinear>
    FourPositions next(const FourLimits<Bilinear>& limits) {
        __m128 p0 = at_;
        __m128 p1 = _mm_add_ps(p0, step_);
        __m128 p2 = _mm_add_ps(p1, step_);
        __m128 p3 = _mm_add_ps(p2, step_);
        at_ = _mm_add_ps(p3, step_);
        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // p0: q, p1: uq, p2: vq
        const __m128 r = recipFour(p0, exact_);
        return limits.positions(_mm_mul_ps(p1, r), _mm_mul_ps(p2, r));
    }

private:
    __m128 at_, step_;
    bool exact_;
};

}  // namespace lumo::gl::simd_span
