#include "image/kernels/ColorKernels.h"

#include <algorithm>
#include <cstdlib>

#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

namespace {

template <int SourceBytes, class Op>
void recolorRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
                 std::int32_t width, std::int32_t height, Op op) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3, s += SourceBytes) op(d, s);
    }
}

struct Tint {
    std::uint8_t c[3];
    std::int32_t ca;
    explicit Tint(std::uint32_t color)
        : c{static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
            static_cast<std::uint8_t>(color >> 16)},
          ca(static_cast<std::int32_t>(color >> 24)) {}
    // The tinted colour of a source pixel, alpha byte kept.
    void apply(std::uint8_t* t, const std::uint8_t* s) const {
        for (int k = 0; k < 3; ++k) t[k] = kernel::lerp(s[k], c[k], ca);
    }
};

// The hue weight: a trapezoid over 0..1535 peaking at 256..767.
std::int32_t hueWeight(std::int32_t x) {
    if (x < 256) return x;
    if (x < 768) return 256;
    if (x < 1024) return 1024 - x;
    return 0;
}

// floor(v / 256) for either sign.
std::int32_t floorDiv256(std::int32_t v) { return v >> 8; }

}  // namespace

void kernelTintRgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                      std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    const Tint tint(color);
    recolorRows<3>(target, targetPitch, source, sourcePitch, width, height,
                   [&](std::uint8_t* d, const std::uint8_t* s) { tint.apply(d, s); });
}

void kernelTintRgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    const Tint tint(color);
    recolorRows<4>(target, targetPitch, source, sourcePitch, width, height,
                   [&](std::uint8_t* d, const std::uint8_t* s) {
                       std::uint8_t t[4];
                       tint.apply(t, s);
                       t[3] = s[3];
                       kernel::blendWithShortcuts(d, t);
                   });
}

void kernelColorize(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                    std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t hue,
                    std::int32_t saturation, std::int32_t lightness) {
    const auto wrap = [](std::int32_t x) { return ((x % 1536) + 1536) % 1536; };
    const std::int32_t weight[3] = {hueWeight(wrap(hue - 512)), hueWeight(wrap(hue)), hueWeight(wrap(hue + 512))};
    const std::int32_t f = saturation, g = lightness;
    recolorRows<3>(target, targetPitch, source, sourcePitch, width, height,
                   [&](std::uint8_t* d, const std::uint8_t* s) {
                       const std::int32_t L = (std::max({s[0], s[1], s[2]}) + std::min({s[0], s[1], s[2]})) >> 1;
                       const std::int32_t l = ((g < 0 ? 0 : 255 * g) + L * (256 - std::abs(g))) >> 8;
                       const std::int32_t q = l < 128 ? ((f + 256) * l) >> 8 : f + l - ((f * l) >> 8);
                       const std::int32_t p = 2 * l - q;
                       for (int k = 0; k < 3; ++k)
                           d[k] = static_cast<std::uint8_t>(std::clamp(p + floorDiv256((q - p) * weight[k]), 0, 255));
                   });
}

void kernelMonotoneRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    std::int32_t k[3];
    for (int i = 0; i < 3; ++i) {
        k[i] = static_cast<std::int32_t>((color >> (8 * i)) & 0xFF);
        if (k[i] == 255) k[i] = 256;
    }
    recolorRows<3>(target, targetPitch, source, sourcePitch, width, height,
                   [&](std::uint8_t* d, const std::uint8_t* s) {
                       const std::int32_t grey = (s[0] + 4 * s[1] + 2 * s[2]) / 7;
                       for (int i = 0; i < 3; ++i) d[i] = static_cast<std::uint8_t>((k[i] * grey) >> 8);
                   });
}

#if !defined(__SSE2__)

void kernelTintRgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                          std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    kernelTintRgbRgb(target, targetPitch, source, sourcePitch, width, height, color);
}
void kernelTintRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    kernelTintRgbArgb(target, targetPitch, source, sourcePitch, width, height, color);
}

#else

namespace {

using namespace kernel::sse2;

// Four pixels a step; sources are gathered into 32-bit lanes and op gets the
// target lanes, the source lanes and the tinted source lanes.
template <int SourceBytes, class Op>
void tintRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
              std::int32_t width, std::int32_t height, std::uint32_t color, Op op) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(color & 0xFFFFFFu));
    const __m128i ca = _mm_set1_epi32(static_cast<int>(color >> 24));
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; x += 4) {
            const std::int32_t n = width - x < 4 ? width - x : 4;
            std::uint32_t sv[4] = {}, dv[4] = {};
            for (std::int32_t k = 0; k < n; ++k) {
                const std::uint8_t* p = s + static_cast<std::ptrdiff_t>(x + k) * SourceBytes;
                sv[k] = load24(p) | (SourceBytes == 4 ? std::uint32_t{p[3]} << 24 : 0u);
                dv[k] = load24(d + static_cast<std::ptrdiff_t>(x + k) * 3);
            }
            const __m128i sl = lanes(sv);
            const __m128i tinted = lerpPixels(sl, c, ca, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dv), op(lanes(dv), sl, tinted));
            for (std::int32_t k = 0; k < n; ++k) store24(d + static_cast<std::ptrdiff_t>(x + k) * 3, dv[k]);
        }
    }
}

}  // namespace

void kernelTintRgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                          std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    tintRows<3>(target, targetPitch, source, sourcePitch, width, height, color,
                [](__m128i, __m128i, __m128i tinted) { return tinted; });
}

void kernelTintRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    tintRows<4>(target, targetPitch, source, sourcePitch, width, height, color,
                [](__m128i d, __m128i s, __m128i tinted) {
                    const __m128i sa = _mm_srli_epi32(s, 24);
                    return lerpPixels(d, tinted, sa, _mm_cmpeq_epi32(sa, _mm_set1_epi32(255)));
                });
}

#endif

}  // namespace lumo::image
