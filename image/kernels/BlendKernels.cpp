#include "image/kernels/BlendKernels.h"

#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

void kernelBlendRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                        std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3, s += 4) kernel::blendWithShortcuts(d, s);
    }
}

void kernelLerpRgbRgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                             std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t i = 0; i < width * 3; ++i) d[i] = kernel::lerp(d[i], s[i], opacity);
    }
}

void kernelBlendRgbArgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                               std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                               std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3, s += 4) kernel::blendOpacity(d, s, opacity);
    }
}

#if !defined(__SSE2__)

void kernelBlendRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    kernelBlendRgbArgb(target, targetPitch, source, sourcePitch, width, height);
}
void kernelLerpRgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                 std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                 std::int32_t opacity) {
    kernelLerpRgbRgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}
void kernelBlendRgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    kernelBlendRgbArgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}

#else

namespace {

using namespace kernel::sse2;

// Four 24-bit target pixels at a time, gathered into 32-bit lanes so that no
// byte past the row is read; the alpha weight of each lane comes from Weight.
template <class Weight>
void blendRowsRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                      std::int32_t sourcePitch, std::int32_t width, std::int32_t height, Weight weight,
                      bool copyAt255) {
    const __m128i ff = _mm_set1_epi32(255);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t x = 0;
        for (; x + 4 <= width; x += 4, d += 12, s += 16) {
            const __m128i sv = load(s);
            const __m128i dv = _mm_set_epi32(static_cast<int>(load24(d + 9)), static_cast<int>(load24(d + 6)),
                                             static_cast<int>(load24(d + 3)), static_cast<int>(load24(d)));
            const __m128i a = weight(_mm_srli_epi32(sv, 24));
            const __m128i copy = copyAt255 ? _mm_cmpeq_epi32(a, ff) : _mm_setzero_si128();
            alignas(16) std::uint32_t out[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(out), lerpPixels(dv, sv, a, copy));
            store24(d, out[0]);
            store24(d + 3, out[1]);
            store24(d + 6, out[2]);
            store24(d + 9, out[3]);
        }
        for (; x < width; ++x, d += 3, s += 4) {
            const __m128i sv = _mm_cvtsi32_si128(static_cast<int>(load24(s) | std::uint32_t{s[3]} << 24));
            const __m128i a = weight(_mm_srli_epi32(sv, 24));
            const __m128i copy = copyAt255 ? _mm_cmpeq_epi32(a, ff) : _mm_setzero_si128();
            const __m128i dv = _mm_cvtsi32_si128(static_cast<int>(load24(d)));
            store24(d, static_cast<std::uint32_t>(_mm_cvtsi128_si32(lerpPixels(dv, sv, a, copy))));
        }
    }
}

}  // namespace

void kernelBlendRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    blendRowsRgbArgb(
        target, targetPitch, source, sourcePitch, width, height, [](__m128i a) { return a; }, true);
}

void kernelBlendRgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    blendRowsRgbArgb(
        target, targetPitch, source, sourcePitch, width, height,
        [o](__m128i a) { return _mm_srli_epi32(_mm_mullo_epi16(a, o), 8); }, false);
}

void kernelLerpRgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                 std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                 std::int32_t opacity) {
    const __m128i a = _mm_set1_epi16(static_cast<std::int16_t>(opacity & 0xFF));
    const std::int32_t bytes = width * 3;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t i = 0;
        for (; i + 16 <= bytes; i += 16) store(d + i, lerpBytes(load(d + i), load(s + i), a, a));
        for (; i + 8 <= bytes; i += 8) store64(d + i, lerpBytes(load64(d + i), load64(s + i), a, a));
        for (; i < bytes; ++i) d[i] = kernel::lerp(d[i], s[i], opacity);
    }
}

#endif

}  // namespace lumo::image
