/*
 * Draws run-coded image rows onto 24-bit targets. drawCoded finds each row's start through a table
 * of 32-bit little-endian offsets at the front of the block, indexed by firstRow + y. drawCodedRow
 * then walks that row's runs as segments and clips them to the skip and the width. Only the drawer
 * functor touches pixel bytes. ScalarDraw works a byte or a pixel at a time, while SimdDraw takes
 * sixteen bytes or four pixels a step and finishes with single pixels; without SSE2, SimdDraw is
 * ScalarDraw itself.
 */
#include "image/kernels/RunCodedKernels.h"

#include <cstring>

#include "image/kernels/KernelArithmetic.h"

#include "platform/io/LittleEndian.h"

#if defined(__SSE2__)
#include "image/kernels/Sse2Support.h"
#endif

namespace lumo::image {

using kernel::row;

namespace {

// The kind of a segment fixes its pixel size: no bytes, 3 bytes, or 4 bytes with alpha last;
// Transparent segments never reach the drawer.
enum class Segment { Transparent, Opaque, Alpha };

// Walks one coded row as segments of one kind; the 24-bit format's runs are a
// transparent segment followed by an opaque one. The pixel data is touched
// only through the pointer handed to the segment's drawer.
template <bool Flagged, class Draw>
void drawCodedRow(std::uint8_t* d, const std::uint8_t* code, std::int32_t skip, std::int32_t width, Draw draw) {
    // A row starts with a 16-bit run count; when the runs end before width columns are filled, the
    // rest of the target row keeps its bytes.
    std::uint32_t runs = io::readU16Le(code);
    const std::uint8_t* p = code + 2;
    std::int32_t x = 0;
    // Returns false once the row is covered.
    auto segment = [&](Segment kind, std::int32_t count, const std::uint8_t* pixels, std::int32_t pixelBytes) {
        // skip is this row's own copy, taken by value, so every row starts with the full skip.
        // Example: skip 5 over runs of 3 then 4 drops the first run and leaves skip 2, then enters
        // the second run two pixels in with 2 pixels left.
        if (skip > 0) {
            if (skip >= count) {
                skip -= count;
                return true;
            }
            pixels += static_cast<std::ptrdiff_t>(skip) * pixelBytes;
            count -= skip;
            skip = 0;
        }
        // The segment is cut to the columns still open, so a run crossing the right edge draws
        // only its left part.
        const std::int32_t n = count < width - x ? count : width - x;
        // The target advances 3 bytes per column because targets are 24-bit; the drawer gets the
        // clipped count n.
        if (kind != Segment::Transparent) draw(kind, d + 3 * static_cast<std::ptrdiff_t>(x), pixels, n);
        x += n;
        // False ends the walk, so runs after the row is full are never read.
        return x < width;
    };
    for (; runs > 0; --runs) {
        if constexpr (Flagged) {
            // In a flagged run word, bit 15 clear means transparent, bit 15 set with bit 14 clear
            // means opaque, and both set means alpha; the low 14 bits count pixels. Example:
            // 0xC005 is five alpha pixels, with 20 bytes after the word.
            const std::uint16_t c = io::readU16Le(p);
            const std::int32_t n = c & 0x3FFF;
            const Segment kind = (c & 0x8000) == 0   ? Segment::Transparent
                                 : (c & 0x4000) == 0 ? Segment::Opaque
                                                     : Segment::Alpha;
            const std::int32_t bytes = kind == Segment::Transparent ? 0 : kind == Segment::Opaque ? 3 : 4;
            if (!segment(kind, n, p + 2, bytes)) return;
            // The pointer steps over the whole run, whatever part was skipped or cut, because
            // segment moved only its own copy of the pixel pointer.
            p += 2 + static_cast<std::ptrdiff_t>(n) * bytes;
        } else {
            // An unflagged run is a transparent count, an opaque count, and then that many 3-byte
            // pixels.
            const std::int32_t t = io::readU16Le(p), n = io::readU16Le(p + 2);
            if (!segment(Segment::Transparent, t, nullptr, 0)) return;
            if (!segment(Segment::Opaque, n, p + 4, 3)) return;
            p += 4 + static_cast<std::ptrdiff_t>(n) * 3;
        }
    }
}

template <bool Flagged, class Draw>
void drawCoded(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
               std::int32_t firstRow, std::int32_t width, std::int32_t height, Draw draw) {
    for (std::int32_t y = 0; y < height; ++y) {
        // Offsets count from the start of the block, and the table is indexed by the coded row,
        // not the target row.
        const std::uint32_t offset = io::readU32Le(block + 4 * static_cast<std::ptrdiff_t>(firstRow + y));
        drawCodedRow<Flagged>(row(target, pitch, y), block + offset, skip, width, draw);
    }
}

// The integer forms, pixel by pixel.
struct ScalarDraw {
    // Any value above 255 selects the plain copy or the plain alpha blend; 0..255 scales by that
    // opacity.
    std::int32_t opacity;  // 256 for none
    void operator()(Segment kind, std::uint8_t* d, const std::uint8_t* s, std::int32_t n) const {
        if (kind == Segment::Opaque) {
            if (opacity > 255) {
                std::memcpy(d, s, static_cast<std::size_t>(n) * 3);
            } else {
                for (std::int32_t i = 0; i < 3 * n; ++i) d[i] = kernel::lerp(d[i], s[i], opacity);
            }
            return;
        }
        for (std::int32_t i = 0; i < n; ++i, d += 3, s += 4) {
            // With an opacity, the pixel's alpha is scaled first: o = 128 with alpha 200 gives
            // 100.
            const std::int32_t a = opacity > 255 ? s[3] : opacity * s[3] >> 8;
            kernel::lerpColor(d, s, a);
        }
    }
};

#if defined(__SSE2__)
// 16 bytes a step where the segment holds them; single pixels after.
struct SimdDraw {
    std::int32_t opacity;  // 256 for none
    void operator()(Segment kind, std::uint8_t* d, const std::uint8_t* s, std::int32_t n) const {
        using namespace kernel::sse2;
        if (kind == Segment::Opaque) {
            const std::int32_t bytes = 3 * n;
            std::int32_t i = 0;
            if (opacity > 255) {
                // Opaque bytes are contiguous in both source and target, so they move as a flat
                // byte stream: 7 pixels are 21 bytes, which is one 16-byte step and 5 single
                // bytes.
                for (; i + 16 <= bytes; i += 16) store(d + i, load(s + i));
                for (; i < bytes; ++i) d[i] = s[i];
            } else {
                const __m128i a = _mm_set1_epi16(static_cast<std::int16_t>(opacity));
                for (; i + 16 <= bytes; i += 16) store(d + i, lerpBytes(load(d + i), load(s + i), a, a));
                for (; i < bytes; ++i) d[i] = kernel::lerp(d[i], s[i], opacity);
            }
            return;
        }
        // weight takes the alpha from the top byte of each 32-bit lane. With an opacity, the
        // 16-bit multiply cannot overflow because both factors are at most 255, and the upper half
        // of each lane stays zero.
        const __m128i o = _mm_set1_epi32(opacity > 255 ? 256 : opacity);
        const __m128i zero = _mm_setzero_si128();
        auto weight = [&](__m128i sv) {
            const __m128i a = _mm_srli_epi32(sv, 24);
            return opacity > 255 ? a : _mm_srli_epi32(_mm_mullo_epi16(a, o), 8);
        };
        std::int32_t i = 0;
        // Four 4-byte source pixels load at once, while the four 3-byte target pixels are gathered
        // and scattered one by one.
        for (; i + 4 <= n; i += 4, d += 12, s += 16) {
            const __m128i sv = load(s);
            const __m128i dv = _mm_set_epi32(static_cast<int>(load24(d + 9)), static_cast<int>(load24(d + 6)),
                                             static_cast<int>(load24(d + 3)), static_cast<int>(load24(d)));
            alignas(16) std::uint32_t out[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(out), lerpPixels(dv, sv, weight(sv), zero));
            for (int k = 0; k < 4; ++k) store24(d + 3 * k, out[k]);
        }
        for (; i < n; ++i, d += 3, s += 4) {
            // The tail builds each source pixel from its three colour bytes and its alpha byte.
            const __m128i sv = _mm_cvtsi32_si128(static_cast<int>(load24(s) | std::uint32_t{s[3]} << 24));
            const __m128i r = lerpPixels(_mm_cvtsi32_si128(static_cast<int>(load24(d))), sv, weight(sv), zero);
            store24(d, static_cast<std::uint32_t>(_mm_cvtsi128_si32(r)));
        }
    }
};
#else
using SimdDraw = ScalarDraw;
#endif

}  // namespace

// The 24-bit format uses unflagged runs and only copies.
void kernelRleCopyRgb(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                      std::int32_t firstRow, std::int32_t width, std::int32_t height) {
    drawCoded<false>(target, pitch, block, skip, firstRow, width, height, ScalarDraw{256});
}

void kernelRleBlendRgb(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                       std::int32_t firstRow, std::int32_t width, std::int32_t height) {
    drawCoded<true>(target, pitch, block, skip, firstRow, width, height, ScalarDraw{256});
}

void kernelRleBlendRgbSse2(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                           std::int32_t firstRow, std::int32_t width, std::int32_t height) {
    drawCoded<true>(target, pitch, block, skip, firstRow, width, height, SimdDraw{256});
}

void kernelRleBlendRgbOpacity(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                              std::int32_t firstRow, std::int32_t width, std::int32_t height, std::int32_t opacity) {
    // The opacity is masked to its low 8 bits, so these forms always take the opacity path, never
    // the above-255 one.
    drawCoded<true>(target, pitch, block, skip, firstRow, width, height, ScalarDraw{opacity & 0xFF});
}

void kernelRleBlendRgbOpacitySse2(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block,
                                  std::int32_t skip, std::int32_t firstRow, std::int32_t width, std::int32_t height,
                                  std::int32_t opacity) {
    drawCoded<true>(target, pitch, block, skip, firstRow, width, height, SimdDraw{opacity & 0xFF});
}

}  // namespace lumo::image
