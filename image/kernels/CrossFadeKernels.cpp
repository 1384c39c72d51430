/*
 * Blends two same-size sources into a target per pixel, by a fixed weight, a dither pattern or a
 * per-pixel coverage byte. The scalar kernels share crossFadeRows, which walks three row pointers
 * and hands each pixel and its rectangle position to a lambda. The 32-from-32 MIX forms go through
 * mixPrologue, or the matching branch of mixRows under SSE2: two opaque pixels are lerped
 * directly, while otherwise colours are weighted by each source's alpha and divided by the total
 * weight g, through a fixed-point reciprocal or in single-precision floats. The global
 * gReciprocal, set by setCrossFadeReciprocal, picks an estimated or exact reciprocal for the float
 * forms when SSE2 is available. Without SSE2 each Sse2 name forwards to its scalar kernel.
 */
#include "image/kernels/CrossFadeKernels.h"

#include <cmath>
#include <cstring>

#include "image/kernels/CopyKernels.h"
#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

namespace {

// Starts as Estimate; the scalar float form reads it for every pixel through reciprocalOf, the
// SSE2 float form once per call.
CrossFadeReciprocal gReciprocal = CrossFadeReciprocal::Estimate;

float reciprocalOf(float g) {
#if defined(__SSE2__)
    // _mm_rcp_ss gives only an approximation of 1 / g, so results can differ slightly from the
    // exact division, which is also the only path without SSE2.
    if (gReciprocal == CrossFadeReciprocal::Estimate) return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(g)));
#endif
    return 1.0f / g;
}

std::uint8_t roundToByte(float v) {
    const long r = std::lrint(v);  // to nearest, ties to even, as the vector conversion
    // Values past either end are clamped to 0 or 255 rather than wrapped.
    return static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

// The three outcomes shared by both MIX forms; returns the total weight g, or
// 0 when the pixel is already done.
std::uint32_t mixPrologue(std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t w) {
    const std::uint32_t a1 = p[3], a2 = q[3];
    // Both opaque: all four bytes, alpha included, are a plain lerp from p toward q by w, and
    // returning 0 tells the caller the pixel is finished.
    if (a1 == 255 && a2 == 255) {
        for (int c = 0; c < 4; ++c) d[c] = kernel::lerp(p[c], q[c], w);
        return 0;
    }
    // w is the second source's share and 255 - w the first's, each scaled by its alpha: w = 128
    // with a1 = 255 and a2 = 0 gives g = 127 * 255 = 32385.
    const std::uint32_t g = (255u - static_cast<std::uint32_t>(w)) * a1 + static_cast<std::uint32_t>(w) * a2;
    // With no weight at all only alpha is written; the target's colour bytes keep what they held,
    // and the 0 returned also means finished.
    if (g == 0) d[3] = 0;
    return g;
}

// The callback gets x and y inside the rectangle so the dither and coverage forms can index by
// position; byte strides are runtime arguments here.
template <class Pixel>
void crossFadeRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first, std::int32_t firstPitch,
                   const std::uint8_t* second, std::int32_t secondPitch, std::int32_t width, std::int32_t height,
                   int targetBytes, int sourceBytes, Pixel pixel) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* p = row(first, firstPitch, y);
        const std::uint8_t* q = row(second, secondPitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += targetBytes, p += sourceBytes, q += sourceBytes)
            pixel(d, p, q, x, y);
    }
}

}  // namespace

// Only stores the mode; float cross-fades that read gReciprocal afterwards follow it.
void setCrossFadeReciprocal(CrossFadeReciprocal reciprocal) { gReciprocal = reciprocal; }

void kernelCrossFadeRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                        std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                        std::int32_t width, std::int32_t height, std::int32_t weight) {
    crossFadeRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, 3, 3,
                  [weight](std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t, std::int32_t) {
                      // Lerping from second toward first makes weight the first source's share in
                      // these RGB forms, the reverse of the 32-bit MIX forms, where w is the
                      // second's share.
                      for (int c = 0; c < 3; ++c) d[c] = kernel::lerp(q[c], p[c], weight);
                  });
}

void kernelCrossFadeArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                            std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                            std::int32_t width, std::int32_t height, std::int32_t weight) {
    crossFadeRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, 4, 3,
                  [weight](std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t, std::int32_t) {
                      for (int c = 0; c < 3; ++c) d[c] = kernel::lerp(q[c], p[c], weight);
                      // Both 24-bit sources lack alpha, so the 32-bit target is made opaque.
                      d[3] = 255;
                  });
}

void kernelCrossFadeDitherRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                              std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                              std::int32_t width, std::int32_t height, std::uint32_t pattern, std::int32_t x,
                              std::int32_t y) {
    crossFadeRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, 3, 3,
                  [=](std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t i, std::int32_t j) {
                      // A set pattern bit takes first, a clear bit second, with x + i and y + j
                      // tying the pattern to target coordinates.
                      kernel::copyColor(d, ditherSelects(pattern, x + i, y + j) ? p : q);
                  });
}

void kernelCrossFadeDitherArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, std::uint32_t pattern, std::int32_t x,
                                  std::int32_t y) {
    crossFadeRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, 4, 3,
                  [=](std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t i, std::int32_t j) {
                      kernel::copyColor(d, ditherSelects(pattern, x + i, y + j) ? p : q);
                      d[3] = 255;
                  });
}

void kernelCrossFadeMaskedRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                              std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                              std::int32_t width, std::int32_t height, const std::uint8_t* coverage,
                              std::int32_t coveragePitch) {
    crossFadeRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, 3, 3,
                  [=](std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t i, std::int32_t j) {
                      // Coverage is looked up by rectangle position through its own pitch; 0 keeps
                      // second and larger values move toward first.
                      const std::int32_t m = row(coverage, coveragePitch, j)[i];
                      for (int c = 0; c < 3; ++c) d[c] = kernel::lerp(q[c], p[c], m);
                  });
}

void kernelCrossFadeArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                         std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                         std::int32_t width, std::int32_t height, std::int32_t weight) {
    const std::uint32_t w = static_cast<std::uint32_t>(weight);
    crossFadeRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, 4, 4,
                  [w](std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t, std::int32_t) {
                      const std::uint32_t g = mixPrologue(d, p, q, static_cast<std::int32_t>(w));
                      if (g == 0) return;
                      // Since w1 + w2 = g <= 255 * 255, each weighted channel sum is at most 65025
                      // * 255, below 2^24, so the 32-bit sum cannot overflow before widening.
                      const std::uint32_t w1 = (255 - w) * p[3], w2 = w * q[3];
                      // r = floor((2^32 - 1) / g), so multiplying by r and keeping the high 32
                      // bits divides by g without a divide per channel, rounding down.
                      const std::uint64_t r = 0xFFFFFFFFu / g;
                      for (int c = 0; c < 3; ++c)
                          d[c] = static_cast<std::uint8_t>((std::uint64_t{w1 * p[c] + w2 * q[c]} * r) >> 32);
                      // g / 255 rounded in fixed point: g = 32385 gives (8322945 + 256) >> 16 =
                      // 127.
                      d[3] = static_cast<std::uint8_t>((g * 257 + 256) >> 16);
                  });
}

void kernelCrossFadeArgbFloat(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                              std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                              std::int32_t width, std::int32_t height, std::int32_t weight) {
    const std::uint32_t w = static_cast<std::uint32_t>(weight);
    crossFadeRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, 4, 4,
                  [w](std::uint8_t* d, const std::uint8_t* p, const std::uint8_t* q, std::int32_t, std::int32_t) {
                      const std::uint32_t g = mixPrologue(d, p, q, static_cast<std::int32_t>(w));
                      if (g == 0) return;
                      const std::uint32_t w1 = (255 - w) * p[3], w2 = w * q[3];
                      // One reciprocal per pixel, estimated or exact according to gReciprocal when
                      // SSE2 is available.
                      const float r = reciprocalOf(static_cast<float>(g));
                      // The weighted sums stay below 2^24, so they are exact in single precision.
                      for (int c = 0; c < 3; ++c) d[c] = roundToByte(static_cast<float>(w1 * p[c] + w2 * q[c]) * r);
                      // Alpha is g / 255 rounded to nearest.
                      d[3] = roundToByte(static_cast<float>(g) * (1.0f / 255.0f));
                  });
}

#if !defined(__SSE2__)

// Without SSE2 each Sse2 form forwards to its scalar kernel with the same arguments.
void kernelCrossFadeRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                            std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                            std::int32_t width, std::int32_t height, std::int32_t weight) {
    kernelCrossFadeRgb(target, targetPitch, first, firstPitch, second, secondPitch, width, height, weight);
}
void kernelCrossFadeArgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                std::int32_t width, std::int32_t height, std::int32_t weight) {
    kernelCrossFadeArgbRgb(target, targetPitch, first, firstPitch, second, secondPitch, width, height, weight);
}
void kernelCrossFadeMaskedRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, const std::uint8_t* coverage,
                                  std::int32_t coveragePitch) {
    kernelCrossFadeMaskedRgb(target, targetPitch, first, firstPitch, second, secondPitch, width, height, coverage,
                             coveragePitch);
}
void kernelCrossFadeArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                             std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                             std::int32_t width, std::int32_t height, std::int32_t weight) {
    kernelCrossFadeArgb(target, targetPitch, first, firstPitch, second, secondPitch, width, height, weight);
}
void kernelCrossFadeArgbFloatSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, std::int32_t weight) {
    kernelCrossFadeArgbFloat(target, targetPitch, first, firstPitch, second, secondPitch, width, height, weight);
}

#else

namespace {

using namespace kernel::sse2;

// Four consecutive 3-byte pixels, at byte offsets 0, 3, 6 and 9, each in its own 32-bit lane, the
// leftmost in lane 0.
__m128i gather4(const std::uint8_t* p) {
    return _mm_set_epi32(static_cast<int>(load24(p + 9)), static_cast<int>(load24(p + 6)),
                         static_cast<int>(load24(p + 3)), static_cast<int>(load24(p)));
}

// A 32-bit pixel in the low lane, and back.
__m128i loadLane(const std::uint8_t* p) { return _mm_cvtsi32_si128(static_cast<int>(loadPixel<4>(p))); }
void storeLane(std::uint8_t* p, __m128i v) { storePixel<4>(p, static_cast<std::uint32_t>(_mm_cvtsi128_si32(v))); }

// Four channels of a pixel times a 16-bit weight, as 32-bit lanes.
__m128i channelProducts(__m128i pixel, std::uint32_t weight) {
    // Widening to 16 bits puts the four channels in lanes 0..3; mullo and mulhi_epu16 give each
    // 32-bit product's low and high halves, which unpacklo_epi16 joins. The unsigned high multiply
    // handles weights up to 65535, covering the largest share 255 * 255 = 65025 despite the int16
    // cast.
    const __m128i c = _mm_unpacklo_epi8(pixel, _mm_setzero_si128());
    const __m128i w = _mm_set1_epi16(static_cast<std::int16_t>(weight));
    return _mm_unpacklo_epi16(_mm_mullo_epi16(c, w), _mm_mulhi_epu16(c, w));
}

template <class Finish>
void mixRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first, std::int32_t firstPitch,
             const std::uint8_t* second, std::int32_t secondPitch, std::int32_t width, std::int32_t height,
             std::int32_t weight, Finish finish) {
    const std::uint32_t w = static_cast<std::uint32_t>(weight);
    const __m128i wv = _mm_cvtsi32_si128(weight);
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* p = row(first, firstPitch, y);
        const std::uint8_t* q = row(second, secondPitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, p += 4, q += 4) {
            const std::uint32_t a1 = p[3], a2 = q[3];
            const __m128i pv = loadLane(p), qv = loadLane(q);
            // Same three outcomes as mixPrologue: both opaque lerp directly, zero total weight
            // writes only alpha 0, and everything else goes to finish with the four channel sums
            // and g.
            if (a1 == 255 && a2 == 255) {
                storeLane(d, lerpPixels(pv, qv, wv, zero));
                continue;
            }
            const std::uint32_t w1 = (255 - w) * a1, w2 = w * a2, g = w1 + w2;
            if (g == 0) {
                d[3] = 0;
                continue;
            }
            // Lane 3 holds the alpha-weighted sum of the alphas; each finish replaces it with its
            // own alpha.
            const __m128i sums = _mm_add_epi32(channelProducts(pv, w1), channelProducts(qv, w2));
            storeLane(d, finish(sums, g));
        }
    }
}

}  // namespace

void kernelCrossFadeRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                            std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                            std::int32_t width, std::int32_t height, std::int32_t weight) {
    const __m128i a = _mm_set1_epi16(static_cast<std::int16_t>(weight & 0xFF));
    const std::int32_t bytes = width * 3;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* p = row(first, firstPitch, y);
        const std::uint8_t* q = row(second, secondPitch, y);
        std::int32_t i = 0;
        // The same weight applies to every byte, so the 24-bit row is handled as width * 3
        // independent bytes, second toward first as in the scalar form.
        for (; i + 16 <= bytes; i += 16) store(d + i, lerpBytes(load(q + i), load(p + i), a, a));
        // Runs at most once after the 16-byte loop, leaving fewer than 8 bytes for the scalar
        // lerp.
        for (; i + 8 <= bytes; i += 8) store64(d + i, lerpBytes(load64(q + i), load64(p + i), a, a));
        for (; i < bytes; ++i) d[i] = kernel::lerp(q[i], p[i], weight);
    }
}

void kernelCrossFadeArgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                std::int32_t width, std::int32_t height, std::int32_t weight) {
    const __m128i a = _mm_set1_epi32(weight & 0xFF);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* p = row(first, firstPitch, y);
        const std::uint8_t* q = row(second, secondPitch, y);
        std::int32_t x = 0;
        // Four pixels per step, gathered into 32-bit lanes; ORing 0xFF000000 replaces each lane's
        // fourth byte with opaque alpha before the 16-byte store.
        for (; x + 4 <= width; x += 4, d += 16, p += 12, q += 12)
            store(d, _mm_or_si128(lerpPixels(gather4(q), gather4(p), a, zero), alpha));
        for (; x < width; ++x, d += 4, p += 3, q += 3) {
            const __m128i r = lerpPixels(_mm_cvtsi32_si128(static_cast<int>(load24(q))),
                                         _mm_cvtsi32_si128(static_cast<int>(load24(p))), a, zero);
            storeLane(d, _mm_or_si128(r, alpha));
        }
    }
}

void kernelCrossFadeMaskedRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, const std::uint8_t* coverage,
                                  std::int32_t coveragePitch) {
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* p = row(first, firstPitch, y);
        const std::uint8_t* q = row(second, secondPitch, y);
        const std::uint8_t* m = row(coverage, coveragePitch, y);
        std::int32_t x = 0;
        for (; x + 4 <= width; x += 4, d += 12, p += 12, q += 12) {
            std::uint32_t m4;
            // memcpy reads four coverage bytes with no alignment need, and the two unpacks widen
            // each to a 32-bit lane so every pixel gets its own weight.
            std::memcpy(&m4, m + x, 4);
            const __m128i a =
                _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), zero);
            alignas(16) std::uint32_t out[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(out), lerpPixels(gather4(q), gather4(p), a, zero));
            // Results go through an aligned buffer so store24 writes just three bytes per pixel; a
            // 16-byte store would run 4 bytes past the group's 12.
            for (int k = 0; k < 4; ++k) store24(d + 3 * k, out[k]);
        }
        for (; x < width; ++x, d += 3, p += 3, q += 3) {
            // One pixel at a time, its own coverage byte as the weight in the low lane.
            const __m128i r = lerpPixels(_mm_cvtsi32_si128(static_cast<int>(load24(q))),
                                         _mm_cvtsi32_si128(static_cast<int>(load24(p))), _mm_cvtsi32_si128(m[x]), zero);
            store24(d, static_cast<std::uint32_t>(_mm_cvtsi128_si32(r)));
        }
    }
}

void kernelCrossFadeArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                             std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                             std::int32_t width, std::int32_t height, std::int32_t weight) {
    mixRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, weight,
            [](__m128i sums, std::uint32_t g) {
                // The same reciprocal as the scalar form, floor((2^32 - 1) / g), in all four
                // lanes.
                const __m128i r = _mm_set1_epi32(static_cast<int>(0xFFFFFFFFu / g));
                // High halves of the 64-bit products: lanes 0 and 2, then 1 and 3.
                const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sums, r), 32);
                // _mm_mul_epu32 multiplies only lanes 0 and 2, so lanes 1 and 3 are shifted down
                // first; their high halves land in lanes 1 and 3, the mask keeps only those, and
                // the OR joins them with the even quotients.
                const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(sums, 32), r);
                const __m128i both = _mm_or_si128(even, _mm_andnot_si128(_mm_set_epi32(0, -1, 0, -1), odd));
                // Two saturating packs narrow the 32-bit quotients to bytes, leaving the four
                // channels in the low dword.
                const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(both, both), both);
                // Alpha uses the scalar fixed-point formula and replaces the fourth byte, so the
                // colour arithmetic and alpha follow the scalar form step for step.
                const std::uint32_t alpha = (g * 257 + 256) >> 16;
                return _mm_or_si128(_mm_and_si128(bytes, _mm_cvtsi32_si128(0xFFFFFF)),
                                    _mm_cvtsi32_si128(static_cast<int>(alpha << 24)));
            });
}

void kernelCrossFadeArgbFloatSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                                  std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                                  std::int32_t width, std::int32_t height, std::int32_t weight) {
    // gReciprocal is read once here, so one call never mixes reciprocal modes.
    const bool exact = gReciprocal == CrossFadeReciprocal::Exact;
    mixRows(target, targetPitch, first, firstPitch, second, secondPitch, width, height, weight,
            [exact](__m128i sums, std::uint32_t g) {
                const __m128 gv = _mm_set1_ps(static_cast<float>(g));
                // _mm_rcp_ps is an approximation; _mm_div_ps is an exact single-precision
                // division.
                const __m128 r = exact ? _mm_div_ps(_mm_set1_ps(1.0f), gv) : _mm_rcp_ps(gv);
                const __m128i colour = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sums), r));
                // Alpha is g / 255 rounded, as in the scalar float form.
                const __m128i alpha = _mm_cvtps_epi32(_mm_mul_ps(gv, _mm_set1_ps(1.0f / 255.0f)));
                // Lane 3 carries the alpha; the packs saturate to 0..255.
                const __m128i lanes = _mm_or_si128(_mm_and_si128(colour, _mm_set_epi32(0, -1, -1, -1)),
                                                   _mm_andnot_si128(_mm_set_epi32(0, -1, -1, -1), alpha));
                return _mm_packus_epi16(_mm_packs_epi32(lanes, lanes), lanes);
            });
}

#endif

}  // namespace lumo::image
