#include "image/kernels/OverKernels.h"

#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

void kernelOverArgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                        std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 4) kernel::over(d, s, s[3], true);
    }
}

void kernelOverArgbRgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                              std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                              std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 3) kernel::over(d, s, opacity & 0xFF, false);
    }
}

void kernelOverArgbArgbOpacity(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                               std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                               std::int32_t opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += 4)
            kernel::over(d, s, (opacity & 0xFF) * s[3] >> 8, false);
    }
}

#if !defined(__SSE2__)

void kernelOverArgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    kernelOverArgbArgb(target, targetPitch, source, sourcePitch, width, height);
}
void kernelOverArgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                  std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                  std::int32_t opacity) {
    kernelOverArgbRgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}
void kernelOverArgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    kernelOverArgbArgbOpacity(target, targetPitch, source, sourcePitch, width, height, opacity);
}

#else

namespace {

using namespace kernel::sse2;

// Loads four source pixels as 32-bit lanes; the tail loads them one by one.
struct ArgbSource {
    static constexpr int kBytes = 4;
    static __m128i four(const std::uint8_t* s) { return load(s); }
    static __m128i one(const std::uint8_t* s) {
        std::uint32_t v;
        std::memcpy(&v, s, 4);
        return _mm_cvtsi32_si128(static_cast<int>(v));
    }
};
struct RgbSource {
    static constexpr int kBytes = 3;
    static __m128i four(const std::uint8_t* s) {
        return _mm_set_epi32(static_cast<int>(load24(s + 9)), static_cast<int>(load24(s + 6)),
                             static_cast<int>(load24(s + 3)), static_cast<int>(load24(s)));
    }
    static __m128i one(const std::uint8_t* s) { return _mm_cvtsi32_si128(static_cast<int>(load24(s))); }
};

// Alpha is a function of the source lanes; copyAt255 as in kernel::over.
template <class Source, class Alpha>
void overRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
              std::int32_t width, std::int32_t height, Alpha alpha, bool copyAt255) {
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t x = 0;
        for (; x + 4 <= width; x += 4, d += 16, s += 4 * Source::kBytes) {
            const __m128i sv = Source::four(s);
            const __m128i a = alpha(sv);
            store(d, overPixels(load(d), sv, a, copyAt255 ? _mm_cmpeq_epi32(a, ff) : zero));
        }
        for (; x < width; ++x, d += 4, s += Source::kBytes) {
            const __m128i sv = Source::one(s);
            const __m128i a = alpha(sv);
            const __m128i r = overPixels(ArgbSource::one(d), sv, a, copyAt255 ? _mm_cmpeq_epi32(a, ff) : zero);
            const std::uint32_t v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(r));
            std::memcpy(d, &v, 4);
        }
    }
}

}  // namespace

void kernelOverArgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, std::int32_t width, std::int32_t height) {
    overRows<ArgbSource>(
        target, targetPitch, source, sourcePitch, width, height, [](__m128i s) { return _mm_srli_epi32(s, 24); },
        true);
}

void kernelOverArgbRgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                  std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                  std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    overRows<RgbSource>(target, targetPitch, source, sourcePitch, width, height, [o](__m128i) { return o; }, false);
}

void kernelOverArgbArgbOpacitySse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                                   std::int32_t sourcePitch, std::int32_t width, std::int32_t height,
                                   std::int32_t opacity) {
    const __m128i o = _mm_set1_epi32(opacity & 0xFF);
    overRows<ArgbSource>(
        target, targetPitch, source, sourcePitch, width, height,
        [o](__m128i s) { return _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), o), 8); }, false);
}

#endif

}  // namespace lumo::image
