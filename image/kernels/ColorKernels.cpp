/*
 * Recolours a source rectangle into a 24-bit target, writing three bytes per target pixel, by a
 * tint, a colorize or a monotone rule. Each scalar kernel computes its per-call constants once and
 * passes a per-pixel lambda to recolorRows, which walks the rows through kernel::row. The 32-bit
 * tint builds a tinted pixel that keeps the source alpha and then blends it through the blend
 * kernels. With SSE2 the Sse2 tint forms run wide vector lerps and finish each row's leftover
 * pixels with the same Tint the scalar forms use; without SSE2 they call the scalar forms.
 */
#include "image/kernels/ColorKernels.h"

#include <algorithm>
#include <cstdlib>

#include <vector>

#include "image/kernels/BlendKernels.h"
#include "image/kernels/KernelArithmetic.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

namespace {

// SourceBytes is the source pixel stride (3 or 4), while the target always steps by 3; op sees
// each pixel pair once, left to right, and nothing runs for a zero or negative width or height.
template <int SourceBytes, class Op>
void recolorRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
                 std::int32_t width, std::int32_t height, Op op) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 3, s += SourceBytes) op(d, s);
    }
}

// The colour split into bytes in memory order (c[0] is its lowest byte, lining up with a pixel's
// first byte), plus the strength ca taken from its top byte.
struct Tint {
    std::uint8_t c[3];
    std::int32_t ca;
    explicit Tint(std::uint32_t color)
        : c{static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
            static_cast<std::uint8_t>(color >> 16)},
          ca(static_cast<std::int32_t>(color >> 24)) {}
    // The tinted colour of a source pixel, alpha byte kept.
    void apply(std::uint8_t* t, const std::uint8_t* s) const {
        // Only bytes 0..2 of t are written, so the caller decides byte 3; a ca of 0 leaves every
        // channel at its source value.
        for (int k = 0; k < 3; ++k) t[k] = kernel::lerp(s[k], c[k], ca);
    }
};

// The hue weight: a trapezoid over 0..1535 peaking at 256..767.
std::int32_t hueWeight(std::int32_t x) {
    // Rising edge: x = 100 gives weight 100.
    if (x < 256) return x;
    if (x < 768) return 256;
    // Falling edge: x = 900 gives 1024 - 900 = 124; from 1024 upward the channel gets 0.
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
                       // A full four-byte pixel because the blend reads the alpha in t[3], which
                       // apply leaves alone and so is copied from the source afterwards.
                       std::uint8_t t[4];
                       tint.apply(t, s);
                       t[3] = s[3];
                       kernel::blendWithShortcuts(d, t);
                   });
}

void kernelColorize(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                    std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::int32_t hue,
                    std::int32_t saturation, std::int32_t lightness) {
    // Brings any hue, negative or past 1535, into 0..1535; adding 1536 before the second % undoes
    // the negative C++ remainder, e.g. -412 becomes 1124.
    const auto wrap = [](std::int32_t x) { return ((x % 1536) + 1536) % 1536; };
    // Channel k uses the hue shifted by (k - 1) * 512. For hue 100: channel 0 gets hueWeight(1124)
    // = 0, channel 1 gets 100, channel 2 gets hueWeight(612) = 256.
    const std::int32_t weight[3] = {hueWeight(wrap(hue - 512)), hueWeight(wrap(hue)), hueWeight(wrap(hue + 512))};
    const std::int32_t f = saturation, g = lightness;
    recolorRows<3>(target, targetPitch, source, sourcePitch, width, height,
                   [&](std::uint8_t* d, const std::uint8_t* s) {
                       const std::int32_t L = (std::max({s[0], s[1], s[2]}) + std::min({s[0], s[1], s[2]})) >> 1;
                       // Positive g pulls the lightness toward 255 and negative g toward 0: L =
                       // 100 with g = 128 gives (32640 + 12800) >> 8 = 177; g = 256 gives 255 and
                       // g = -256 gives 0 for any L.
                       const std::int32_t l = ((g < 0 ? 0 : 255 * g) + L * (256 - std::abs(g))) >> 8;
                       // q and p bound the pixel's channels; saturation 0 gives q = p = l (grey),
                       // and f = 256 with l = 100 gives q = 200 and p = 0.
                       const std::int32_t q = l < 128 ? ((f + 256) * l) >> 8 : f + l - ((f * l) >> 8);
                       const std::int32_t p = 2 * l - q;
                       // Weight 256 yields q and weight 0 yields p; q = 200, p = 0 with weight 100
                       // gives 78. The clamp catches q reaching 256, as with f = 256 and l >= 128.
                       for (int k = 0; k < 3; ++k)
                           d[k] = static_cast<std::uint8_t>(std::clamp(p + floorDiv256((q - p) * weight[k]), 0, 255));
                   });
}

void kernelMonotoneRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                       std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    std::int32_t k[3];
    for (int i = 0; i < 3; ++i) {
        k[i] = static_cast<std::int32_t>((color >> (8 * i)) & 0xFF);
        // 255 becomes 256 so that channel reproduces the grey exactly, since (256 * grey) >> 8 ==
        // grey; a byte of 128 halves it, so grey 200 gives 100.
        if (k[i] == 255) k[i] = 256;
    }
    recolorRows<3>(target, targetPitch, source, sourcePitch, width, height,
                   [&](std::uint8_t* d, const std::uint8_t* s) {
                       // The weights 1 + 4 + 2 divided by 7 keep the grey within 255: all bytes
                       // 255 give 1785 / 7 = 255.
                       const std::int32_t grey = (s[0] + 4 * s[1] + 2 * s[2]) / 7;
                       for (int i = 0; i < 3; ++i) d[i] = static_cast<std::uint8_t>((k[i] * grey) >> 8);
                   });
}

#if !defined(__SSE2__)

// Without SSE2 both Sse2 names simply run the scalar kernels.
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

// The tint of 16 bytes toward colour bytes c with the weights of aLo / aHi.
inline __m128i tintBytes(__m128i s, __m128i c, __m128i aLo, __m128i aHi) { return lerpBytes(s, c, aLo, aHi); }

}  // namespace

void kernelTintRgbRgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                          std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    // Sixteen pixels (48 bytes) a step: the colour's three bytes repeat every
    // 48 bytes as three vectors.
    alignas(16) std::uint8_t pattern[48];
    // 48 is a multiple of both 16 and 3, so each 16-byte chunk of a step starts in the same
    // channel phase as the matching part of pattern: byte 16 holds the colour's second byte and
    // byte 32 its third.
    for (int i = 0; i < 48; ++i) pattern[i] = static_cast<std::uint8_t>(color >> (8 * (i % 3)));
    const __m128i c0 = load(pattern), c1 = load(pattern + 16), c2 = load(pattern + 32);
    const __m128i ca = _mm_set1_epi16(static_cast<std::int16_t>(color >> 24));
    const Tint tint(color);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t x = 0;
        for (; x + 16 <= width; x += 16, d += 48, s += 48) {
            store(d, tintBytes(load(s), c0, ca, ca));
            store(d + 16, tintBytes(load(s + 16), c1, ca, ca));
            store(d + 32, tintBytes(load(s + 32), c2, ca, ca));
        }
        // Leftover pixels (width mod 16) use the scalar Tint, so rows narrower than 16 pixels run
        // wholly scalar.
        for (; x < width; ++x, d += 3, s += 3) tint.apply(d, s);
    }
}

void kernelTintRgbArgbSse2(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, std::int32_t width, std::int32_t height, std::uint32_t color) {
    // Each row's source is tinted into a buffer (alpha bytes kept), which the
    // 24-from-32 blend then draws.
    const __m128i c = _mm_set1_epi32(static_cast<int>(color));
    const auto ca = static_cast<std::int16_t>(color >> 24);
    // The zero on each pixel's fourth byte leaves the source alpha in place, as the scalar tail
    // does by copying it.
    const __m128i weights = _mm_setr_epi16(ca, ca, ca, 0, ca, ca, ca, 0);
    const Tint tint(color);
    // One width * 4 buffer serves every row; a negative width gives an empty buffer and no loop
    // iterations.
    std::vector<std::uint8_t> tinted(static_cast<std::size_t>(width > 0 ? width : 0) * 4);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* s = row(source, sourcePitch, y);
        std::int32_t x = 0;
        for (; x + 4 <= width; x += 4) store(&tinted[4 * x], tintBytes(load(s + 4 * x), c, weights, weights));
        for (; x < width; ++x) {
            tint.apply(&tinted[4 * x], s + 4 * x);
            tinted[4 * x + 3] = s[4 * x + 3];
        }
        // Pitches of 0 with a height of 1 make the blend draw just this row from the buffer into
        // target row y.
        kernelBlendRgbArgbSse2(row(target, targetPitch, y), 0, tinted.data(), 0, width, 1);
    }
}

#endif

}  // namespace lumo::image
