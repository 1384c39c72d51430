#pragma once
// The texture side of the SSE2 span fillers four pixels at a time: texel
// addresses from four columns and rows, the nearest texels and the 9-bit
// bilinear samples, gathered into the lanes of one register.
// Included only by the SSE2 filler source, inside "#if defined(__SSE2__)".

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "render3d/raster/SimdSpanPixels.h"

namespace lumo::gl::simd_span {

// Four 32-bit values as lanes, combined in registers: gathered values
// stored to an array and read back as one vector would stall on store
// forwarding.
inline __m128i fourLanes(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const auto ab = static_cast<long long>(a | static_cast<std::uint64_t>(b) << 32);
    const auto cd = static_cast<long long>(c | static_cast<std::uint64_t>(d) << 32);
    return _mm_unpacklo_epi64(_mm_cvtsi64_si128(ab), _mm_cvtsi64_si128(cd));
}

// Four lanes of 32-bit positions, each readable on its own.
struct FourInts {
    explicit FourInts(__m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(lane), v); }
    alignas(16) std::int32_t lane[4];
};

// A texture of Bytes-byte texels, addressed four texels at a time at
// columns and rows of 0 .. 16383: the byte offsets come from one
// multiply-add of 16-bit lanes where the pitch fits 16 bits, and are formed
// in 64 bits otherwise.
template <int Bytes>
class TexelGrid {
public:
    TexelGrid(const std::uint8_t* texture, std::ptrdiff_t pitch)
        : texture_(texture),
          pitch_(pitch),
          narrow_(pitch >= -32768 && pitch <= 32767),
          factors_(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(pitch) << 16 | Bytes))) {}

    struct Four {
        const std::uint8_t* at[4];
    };
    [[gnu::always_inline]] Four texels(__m128i columns, __m128i rows) const {
        Four four;
        if (narrow_) {
            // Two offsets at a time through a 64-bit move, each sign-extended.
            const __m128i offsets = _mm_madd_epi16(_mm_or_si128(columns, _mm_slli_epi32(rows, 16)), factors_);
            const auto low = static_cast<std::int64_t>(_mm_cvtsi128_si64(offsets));
            const auto high = static_cast<std::int64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets, offsets)));
            four.at[0] = texture_ + static_cast<std::int32_t>(low);
            four.at[1] = texture_ + (low >> 32);
            four.at[2] = texture_ + static_cast<std::int32_t>(high);
            four.at[3] = texture_ + (high >> 32);
        } else {
            const FourInts cs(columns), rs(rows);
            for (int k = 0; k < 4; ++k)
                four.at[k] = texture_ + static_cast<std::ptrdiff_t>(rs.lane[k]) * pitch_ +
                             static_cast<std::ptrdiff_t>(cs.lane[k]) * Bytes;
        }
        return four;
    }
    std::ptrdiff_t pitch() const { return pitch_; }

private:
    const std::uint8_t* texture_;
    std::ptrdiff_t pitch_;
    bool narrow_;
    __m128i factors_;  // Bytes and the pitch in the two 16-bit halves of each lane
};

// The texels under four pixels at 23.9 positions (u, v) of a 32-bit texture:
// for each pixel its texel and the right neighbour in one 8-byte read (the
// low half alone where the neighbour's weight is zero), and the same for the
// row below where its weight is not zero (the top pair again otherwise).
struct TexelPairs {
    __m128i top[4], bottom[4];
};
[[gnu::always_inline]] inline TexelPairs texelPairs(const TexelGrid<4>& grid, __m128i u, __m128i v) {
    const FourInts us(u), vs(v);
    const auto base = grid.texels(_mm_srai_epi32(u, 9), _mm_srai_epi32(v, 9));
    const std::ptrdiff_t pitch = grid.pitch();
    auto pair = [](const std::uint8_t* p, bool both) {
        return both ? sse2::load64(p) : _mm_cvtsi32_si128(static_cast<int>(loadPixel<4>(p)));
    };
    TexelPairs pairs;
    for (int k = 0; k < 4; ++k) {
        const bool across = (us.lane[k] & 511) != 0;
        pairs.top[k] = pair(base.at[k], across);
        pairs.bottom[k] = (vs.lane[k] & 511) != 0 ? pair(base.at[k] + pitch, across) : pairs.top[k];
    }
    return pairs;
}

// The bilinear samples of four pixels at 23.9 positions (u, v), read from
// the texture at rows pitch apart: the arithmetic of bilinear<Bytes, 9> on
// each lane. A neighbour under a zero weight is read at the base texel
// instead, which leaves the result unchanged and reads nothing past the
// texture at its last column or row.
template <int Bytes>
[[gnu::always_inline]] inline __m128i bilinearFour(const TexelGrid<Bytes>& grid, __m128i u, __m128i v) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi32(511);
    const __m128i fx = _mm_and_si128(u, mask), fy = _mm_and_si128(v, mask);
    const __m128i fxLo = sse2::spreadLo(fx), fyLo = sse2::spreadLo(fy);
    const __m128i fxHi = sse2::spreadHi(fx), fyHi = sse2::spreadHi(fy);
    if constexpr (Bytes == 4) {
        const TexelPairs p = texelPairs(grid, u, v);
        const __m128i t0 = p.top[0], t1 = p.top[1], t2 = p.top[2], t3 = p.top[3];
        const __m128i b0 = p.bottom[0], b1 = p.bottom[1], b2 = p.bottom[2], b3 = p.bottom[3];
        // Two pixels' left texels, then their right ones, as 32-bit lanes.
        auto half = [&](__m128i ta, __m128i tb, __m128i ba, __m128i bb, __m128i wx, __m128i wy) {
            const __m128i top = _mm_unpacklo_epi32(ta, tb), bottom = _mm_unpacklo_epi32(ba, bb);
            return lerpLanes<9>(
                lerpLanes<9>(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), wx),
                lerpLanes<9>(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), wx), wy);
        };
        return _mm_packus_epi16(half(t0, t1, b0, b1, fxLo, fyLo), half(t2, t3, b2, b3, fxHi, fyHi));
    }
    const std::ptrdiff_t pitch = grid.pitch();
    const FourInts us(u), vs(v);
    const auto base = grid.texels(_mm_srai_epi32(u, 9), _mm_srai_epi32(v, 9));
    struct Corners {
        std::uint32_t p00, p10, p01, p11;
    };
    auto corners = [&](int k) {
        const std::uint8_t* at = base.at[k];
        const std::ptrdiff_t dx = (us.lane[k] & 511) != 0 ? Bytes : 0;
        const std::ptrdiff_t dy = (vs.lane[k] & 511) != 0 ? pitch : 0;
        return Corners{loadPixel<Bytes>(at), loadPixel<Bytes>(at + dx), loadPixel<Bytes>(at + dy),
                       loadPixel<Bytes>(at + dy + dx)};
    };
    const Corners c0 = corners(0), c1 = corners(1), c2 = corners(2), c3 = corners(3);
    const __m128i a = fourLanes(c0.p00, c1.p00, c2.p00, c3.p00), b = fourLanes(c0.p10, c1.p10, c2.p10, c3.p10);
    const __m128i c = fourLanes(c0.p01, c1.p01, c2.p01, c3.p01), d = fourLanes(c0.p11, c1.p11, c2.p11, c3.p11);
    const __m128i lo = lerpLanes<9>(lerpLanes<9>(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), fxLo),
                                    lerpLanes<9>(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), fxLo), fyLo);
    const __m128i hi = lerpLanes<9>(lerpLanes<9>(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), fxHi),
                                    lerpLanes<9>(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero), fxHi), fyHi);
    return _mm_packus_epi16(lo, hi);
}

// The nearest texels of four pixels at columns u and rows v; 32-bit texels
// are read straight into vector lanes.
template <int Bytes>
[[gnu::always_inline]] inline __m128i nearestFour(const TexelGrid<Bytes>& grid, __m128i u, __m128i v) {
    const auto texels = grid.texels(u, v);
    if constexpr (Bytes == 4) {
        auto lane = [&](int k) { return _mm_cvtsi32_si128(static_cast<int>(loadPixel<4>(texels.at[k]))); };
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(lane(0), lane(1)), _mm_unpacklo_epi32(lane(2), lane(3)));
    }
    return fourLanes(loadPixel<Bytes>(texels.at[0]), loadPixel<Bytes>(texels.at[1]), loadPixel<Bytes>(texels.at[2]),
                     loadPixel<Bytes>(texels.at[3]));
}

}  // namespace lumo::gl::simd_span
