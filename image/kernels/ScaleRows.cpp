#include "image/kernels/ScaleRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "image/CpuFeatures.h"
#include "image/Saturate.h"
#include "image/kernels/BlendKernels.h"
#include "image/kernels/FillCompositeKernels.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace lumo::image {

void buildScaleCoordinates(double targetOrigin, double targetLength, double sourceOrigin, double sourceLength,
                           std::int32_t first, std::int32_t end, std::int32_t lowest, std::int32_t sourceEnd,
                           std::vector<std::int32_t>& table) {
    table.clear();
    if (!(targetLength >= 1.0) || !(sourceLength >= 1.0) || first >= end || lowest >= sourceEnd) return;
    const double ratio = sourceLength / targetLength;
    const std::int64_t low = std::int64_t{lowest} * 65536;
    const std::int64_t high = std::int64_t{sourceEnd} * 65536 - 65536;
    table.reserve(static_cast<std::size_t>(std::int64_t{end} - first));
    // At scale 1 with whole-pixel origins every position is the whole number
    // i - targetOrigin + sourceOrigin, which the sum below gives exactly.
    constexpr double kWholeLimit = 2147483648.0;
    if (ratio == 1.0 && targetOrigin == std::floor(targetOrigin) && sourceOrigin == std::floor(sourceOrigin) &&
        std::fabs(targetOrigin) < kWholeLimit && std::fabs(sourceOrigin) < kWholeLimit) {
        const auto shift = static_cast<std::int64_t>(sourceOrigin) - static_cast<std::int64_t>(targetOrigin);
        for (std::int64_t i = first; i < end; ++i)
            table.push_back(saturateToInt32(std::clamp<std::int64_t>(saturateToInt32((i + shift) * 65536), low, high)));
        return;
    }
    for (std::int64_t i = first; i < end; ++i) {
        const double position = (ratio * (static_cast<double>(i) + 0.5 - targetOrigin) + sourceOrigin - 0.5) * 65536.0;
        const std::int64_t v = std::clamp<std::int64_t>(saturateToInt32(std::floor(position)), low, high);
        table.push_back(saturateToInt32(v));
    }
}

std::vector<std::int32_t> buildScaleCoordinates(double targetOrigin, double targetLength, double sourceOrigin,
                                                double sourceLength, std::int32_t first, std::int32_t end,
                                                std::int32_t lowest, std::int32_t sourceEnd) {
    std::vector<std::int32_t> table;
    buildScaleCoordinates(targetOrigin, targetLength, sourceOrigin, sourceLength, first, end, lowest, sourceEnd, table);
    return table;
}

namespace {

// One resampled row: for each column v (16.16), p + ((p' - p) * f >> 16) per
// byte with p the pixel at v >> 16, p' the next one and f = v & 0xFFFF. The
// next pixel is read only where f != 0, so a column at the source's end reads
// nothing past it. Where SSE2 runs, a column whose eight-byte load stays inside
// the row (x + 2 <= sourceEnd for 4 bytes, x + 3 for 3) takes the vector form,
// whose weight is read as in mixRows; the buffer has four bytes of slack.
//
// The leading columns whose loads stay inside go two at a time (32-bit ones
// four at a time where the processor has AVX2), with their
// weights (four 16-bit lanes per column, read as signed) laid out once for
// all rows in a ColumnPlan.
// The weights are laid out in storage the caller keeps (see ScaleScratch).
struct ColumnPlan {
    std::vector<std::int16_t>& weights;
    std::size_t paired = 0;  // an even count of leading columns

    ColumnPlan(const std::vector<std::int32_t>& columns, std::int32_t sourceEnd, std::int32_t bytes,
               std::vector<std::int16_t>& storage)
        : weights(storage) {
        weights.clear();
        if (bytes != 3 && bytes != 4) return;
        const std::int32_t safeEnd = sourceEnd - (bytes == 4 ? 2 : 3);
        while (paired < columns.size() && (columns[paired] >> 16) <= safeEnd) ++paired;
        paired &= ~std::size_t{1};
        weights.resize(paired * 4);
        std::int16_t* out = weights.data();
        for (std::size_t i = 0; i < paired; ++i, out += 4) {
            const std::int32_t f = columns[i] & 0xFFFF;
            const auto w = static_cast<std::int16_t>(f >= 32768 ? f - 65536 : f);
            out[0] = out[1] = out[2] = out[3] = w;
        }
    }
};

// The coordinate tables, the column weights and the row buffers of a scaled
// draw, kept by each thread from one draw to the next: a picture painted in
// bands on every frame would otherwise allocate all of them for every band of
// every frame. Storage past kScratchKeepBytes is given back after the draw, so
// that one very wide draw does not stay with the thread.
struct ScaleScratch {
    std::vector<std::int32_t> columns, rows;
    std::vector<std::int16_t> weights;
    std::vector<std::uint8_t> first, second, mixed;

    static constexpr std::size_t kScratchKeepBytes = std::size_t{1} << 20;

    template <class T>
    static void trim(std::vector<T>& v) {
        if (v.capacity() * sizeof(T) > kScratchKeepBytes) std::vector<T>().swap(v);
    }
    void trim() {
        trim(columns), trim(rows), trim(weights), trim(first), trim(second), trim(mixed);
    }
};

ScaleScratch& scaleScratch() {
    thread_local ScaleScratch scratch;
    return scratch;
}

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#define VELMARIN_SCALE_AVX2 1
// Four 32-bit columns a step (the pair step twice over, one pair in each
// 128-bit half): the eight bytes at each column hold its pixel and the next,
// whose dwords a shuffle sorts into the two pixels of each pair, then the two
// next ones. Returns the columns done, a multiple of four up to count.
__attribute__((target("avx2"))) std::size_t resampleQuadsAvx2(const std::uint8_t* sourceRow,
                                                                const std::int32_t* columns,
                                                                const std::int16_t* weights, std::size_t count,
                                                                std::uint8_t* buffer) {
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, buffer += 16) {
        const std::uint8_t* p[4];
        for (int k = 0; k < 4; ++k) p[k] = sourceRow + static_cast<std::ptrdiff_t>(columns[i + k] >> 16) * 4;
        const auto at = [](const std::uint8_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
        const __m128i low = _mm_unpacklo_epi64(at(p[0]), at(p[1]));
        const __m128i high = _mm_unpacklo_epi64(at(p[2]), at(p[3]));
        const __m256i both = _mm256_shuffle_epi32(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1),
                                                  _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i left = _mm256_unpacklo_epi8(both, zero);
        const __m256i right = _mm256_unpackhi_epi8(both, zero);
        const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * i));
        const __m256i diff = _mm256_sub_epi16(right, left);
        const __m256i carry = _mm256_and_si256(diff, _mm256_srai_epi16(weight, 15));
        const __m256i r = _mm256_add_epi16(left, _mm256_add_epi16(_mm256_mulhi_epi16(diff, weight), carry));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, zero), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer), _mm256_castsi256_si128(packed));
    }
    return i;
}

// mixRows' vector step on 32 bytes at once; returns the bytes done.
__attribute__((target("avx2"))) std::size_t mixRowsAvx2(const std::uint8_t* p, const std::uint8_t* q,
                                                         std::uint8_t* out, std::size_t bytes, std::int32_t g) {
    const __m256i weight = _mm256_set1_epi16(static_cast<std::int16_t>(g >= 32768 ? g - 65536 : g));
    const __m256i carry = g >= 32768 ? _mm256_set1_epi16(-1) : _mm256_setzero_si256();
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + i));
        // (A lambda would not take the function's avx2 target.)
        const __m256i lowP = _mm256_unpacklo_epi8(a, zero), highP = _mm256_unpackhi_epi8(a, zero);
        const __m256i lowDiff = _mm256_sub_epi16(_mm256_unpacklo_epi8(b, zero), lowP);
        const __m256i highDiff = _mm256_sub_epi16(_mm256_unpackhi_epi8(b, zero), highP);
        const __m256i lo = _mm256_add_epi16(
            lowP, _mm256_add_epi16(_mm256_mulhi_epi16(lowDiff, weight), _mm256_and_si256(lowDiff, carry)));
        const __m256i hi = _mm256_add_epi16(
            highP, _mm256_add_epi16(_mm256_mulhi_epi16(highDiff, weight), _mm256_and_si256(highDiff, carry)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

template <std::int32_t SB>
void resampleRow(const std::uint8_t* sourceRow, const std::vector<std::int32_t>& columns, std::uint8_t* buffer,
                 std::int32_t sourceEnd, const ColumnPlan& plan) {
#if defined(__SSE2__)
    if constexpr (SB == 3 || SB == 4) {
        if (useMmxKernels()) {
            const __m128i zero = _mm_setzero_si128();
            const std::int32_t safeEnd = sourceEnd - (SB == 4 ? 2 : 3);
            std::size_t i = 0;
#ifdef VELMARIN_SCALE_AVX2
            if (SB == 4 && useAvx2Kernels()) {
                i = resampleQuadsAvx2(sourceRow, columns.data(), plan.weights.data(), plan.paired, buffer);
                buffer += i * SB;
            }
#endif
            for (; i < plan.paired; i += 2, buffer += 2 * SB) {
                const auto at = [&](std::size_t k) {
                    const std::uint8_t* p = sourceRow + static_cast<std::ptrdiff_t>(columns[k] >> 16) * SB;
                    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
                };
                const __m128i a0 = at(i), a1 = at(i + 1);
                const __m128i left = _mm_unpacklo_epi64(a0, a1);
                const __m128i right = _mm_unpacklo_epi64(_mm_srli_si128(a0, 2 * SB), _mm_srli_si128(a1, 2 * SB));
                const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&plan.weights[4 * i]));
                const __m128i diff = _mm_sub_epi16(right, left);
                const __m128i carry = _mm_and_si128(diff, _mm_srai_epi16(weight, 15));
                const __m128i r = _mm_add_epi16(left, _mm_add_epi16(_mm_mulhi_epi16(diff, weight), carry));
                const __m128i packed = _mm_packus_epi16(r, zero);
                if constexpr (SB == 4) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(buffer), packed);
                } else {
                    const std::uint32_t first = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
                    const std::uint32_t second = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
                    std::memcpy(buffer, &first, 4);
                    std::memcpy(buffer + 3, &second, 4);
                }
            }
            for (; i < columns.size(); ++i) {
                const std::int32_t v = columns[i];
                const std::int32_t x = v >> 16;
                const std::int32_t f = v & 0xFFFF;
                const std::uint8_t* p = sourceRow + static_cast<std::ptrdiff_t>(x) * SB;
                if (x > safeEnd) {
                    for (int c = 0; c < SB; ++c)
                        buffer[c] = f == 0 ? p[c] : static_cast<std::uint8_t>(p[c] + (((p[SB + c] - p[c]) * f) >> 16));
                } else {
                    const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
                    const __m128i diff = _mm_sub_epi16(_mm_srli_si128(a, 2 * SB), a);
                    const __m128i weight = _mm_set1_epi16(static_cast<std::int16_t>(f >= 32768 ? f - 65536 : f));
                    const __m128i carry = f >= 32768 ? diff : zero;
                    const __m128i r = _mm_add_epi16(a, _mm_add_epi16(_mm_mulhi_epi16(diff, weight), carry));
                    const std::uint32_t out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, zero)));
                    std::memcpy(buffer, &out, 4);
                }
                buffer += SB;
            }
            return;
        }
    }
#endif
    (void)sourceEnd, (void)plan;
    for (const std::int32_t v : columns) {
        const std::uint8_t* p = sourceRow + static_cast<std::ptrdiff_t>(v >> 16) * SB;
        const std::int32_t f = v & 0xFFFF;
        if (f == 0) {
            for (int c = 0; c < SB; ++c) buffer[c] = p[c];
        } else {
            for (int c = 0; c < SB; ++c) buffer[c] = static_cast<std::uint8_t>(p[c] + (((p[SB + c] - p[c]) * f) >> 16));
        }
        buffer += SB;
    }
}

// Every byte p + ((q - p) * g >> 16) for a weight g in 1..65535. The SSE2 form
// takes the signed high half of the product with g read as a signed 16-bit
// value g - 65536 where g >= 32768, then adds back q - p: the same floor.
void mixRows(const std::uint8_t* p, const std::uint8_t* q, std::uint8_t* out, std::size_t bytes, std::int32_t g) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (useMmxKernels()) {
#ifdef VELMARIN_SCALE_AVX2
        if (useAvx2Kernels()) i = mixRowsAvx2(p, q, out, bytes, g);
#endif
        const __m128i weight = _mm_set1_epi16(static_cast<std::int16_t>(g >= 32768 ? g - 65536 : g));
        const __m128i carry = g >= 32768 ? _mm_set1_epi16(-1) : _mm_setzero_si128();
        const __m128i zero = _mm_setzero_si128();
        auto mix = [&](__m128i a, __m128i b) {
            const __m128i diff = _mm_sub_epi16(b, a);
            const __m128i step = _mm_add_epi16(_mm_mulhi_epi16(diff, weight), _mm_and_si128(diff, carry));
            return _mm_add_epi16(a, step);
        };
        for (; i + 16 <= bytes; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
            const __m128i lo = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i hi = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
        }
    }
#endif
    for (; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(p[i] + (((q[i] - p[i]) * g) >> 16));
}

using OverWrite = SampleWrite<SampleOp::Draw, SampleFormat::Argb, SampleFormat::Argb, false>;
template <bool O>
using OverRgbWrite = SampleWrite<SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Argb, O>;

// The scale kernels' 24 from 32 blend, a whole row at a time.
struct KernelBlendRgbArgb {
    std::int32_t opacity;
};

template <class Write, std::int32_t TB, std::int32_t SB>
void scale(const Write& write, const ScaleRowArgs& a, const std::vector<std::int32_t>& columns,
           const std::vector<std::int32_t>& rows, ScaleScratch& scratch) {
    const std::size_t width = columns.size();
    // Four bytes of slack past each buffer for the vector column stores.
    std::vector<std::uint8_t>& first = scratch.first;
    std::vector<std::uint8_t>& second = scratch.second;
    std::vector<std::uint8_t>& mixed = scratch.mixed;
    first.assign(width * SB + 4, 0);
    second.assign(width * SB + 4, 0);
    mixed.assign(width * SB, 0);
    const auto sourceRow = [&](std::int64_t r) { return a.source + r * a.sourcePitch; };
    const ColumnPlan plan(columns, a.highX, SB, scratch.weights);
    std::int64_t held = std::int64_t{rows.front() >> 16} + 100;
    std::int32_t previous = 0;
    // Columns at whole positions one source pixel apart (no scaling across):
    // a resampled row would be a copy of the source row, which is read in
    // place instead.
    bool inPlace = (columns.front() & 0xFFFF) == 0;
    for (std::size_t i = 1; inPlace && i < width; ++i) inPlace = columns[i] - columns[i - 1] == 65536;
    const std::ptrdiff_t firstColumn = static_cast<std::ptrdiff_t>(columns.front() >> 16) * SB;
    std::uint8_t* targetRow = a.target + std::int64_t{a.top} * a.targetPitch + std::int64_t{a.left} * TB;
    for (const std::int32_t v : rows) {
        const std::int64_t r = v >> 16;
        const std::int32_t g = v & 0xFFFF;
        const std::uint8_t* p = first.data();
        const std::uint8_t* below = second.data();
        if (inPlace) {
            p = sourceRow(r) + firstColumn;
            if (g != 0) below = sourceRow(r + 1) + firstColumn;
        } else {
            if (r != held) {
                if (r == held + 1 && previous != 0)
                    std::swap(first, second);
                else
                    resampleRow<SB>(sourceRow(r), columns, first.data(), a.highX, plan);
            }
            if (g != 0 && !(r == held && previous != 0))
                resampleRow<SB>(sourceRow(r + 1), columns, second.data(), a.highX, plan);
            p = first.data();
            below = second.data();
        }
        std::uint8_t* d = targetRow;
        if (g != 0) {
            mixRows(p, below, mixed.data(), width * SB, g);
            p = mixed.data();
        }
        if constexpr (std::is_same_v<Write, SampleWrite<SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Rgb, false>>) {
            std::memcpy(d, p, width * SB);  // the plain 24-bit store is a row copy
        } else if constexpr (std::is_same_v<Write, OverWrite>) {
            // OVER skips a transparent pixel and copies an opaque one: four at a time.
            std::size_t i = 0;
            if (useMmxKernels()) {
                i = static_cast<std::size_t>(overRowArgbArgbSse2(d, p, static_cast<std::int32_t>(width)));
                d += i * TB;
                p += i * SB;
            }
            for (; i + 4 <= width; i += 4, d += 16, p += 16) {
                const std::uint8_t any = p[3] | p[7] | p[11] | p[15];
                const std::uint8_t all = p[3] & p[7] & p[11] & p[15];
                if (any == 0) continue;
                if (all == 255) {
                    std::memcpy(d, p, 16);
                } else {
                    for (int k = 0; k < 16; k += 4) write(d + k, p + k);
                }
            }
            for (; i < width; ++i, d += TB, p += SB) write(d, p);
        } else if constexpr (std::is_same_v<Write, KernelBlendRgbArgb>) {
            blendRowRgbArgbSse2(d, p, static_cast<std::int32_t>(width), write.opacity >= 255, write.opacity);
        } else if constexpr (std::is_same_v<Write, OverRgbWrite<false>> || std::is_same_v<Write, OverRgbWrite<true>>) {
            // 24 from 32: groups of eight where the processor has AVX2.
            const auto rule = std::is_same_v<Write, OverRgbWrite<true>> ? BlendRowRule::ScaledAlphaFloor
                                                                         : BlendRowRule::AlphaTruncated;
            const std::size_t done = static_cast<std::size_t>(
                blendEightsRgbArgb(d, p, static_cast<std::int32_t>(width), rule, write.opacity));
            d += done * TB;
            p += done * SB;
            for (std::size_t i = done; i < width; ++i, d += TB, p += SB) write(d, p);
        } else {
            for (std::size_t i = 0; i < width; ++i, d += TB, p += SB) write(d, p);
        }
        held = r;
        previous = g;
        targetRow += a.targetPitch;
    }
}

// The coordinate tables of the arguments, then the rows (nothing where a
// table is empty).
template <class Write, std::int32_t TB, std::int32_t SB>
void scaleWith(const Write& write, const ScaleRowArgs& args) {
    ScaleScratch& scratch = scaleScratch();
    std::vector<std::int32_t>& columns = scratch.columns;
    std::vector<std::int32_t>& rows = scratch.rows;
    buildScaleCoordinates(args.dx, args.dw, args.sx, args.sw, args.left, args.right, args.lowX, args.highX, columns);
    buildScaleCoordinates(args.dy, args.dh, args.sy, args.sh, args.top, args.bottom, args.lowY, args.highY, rows);
    if (!columns.empty() && !rows.empty()) scale<Write, TB, SB>(write, args, columns, rows, scratch);
    scratch.trim();
}

}  // namespace

bool scaleRows(SampleFormat targetFormat, SampleFormat sourceFormat, const ScaleRowArgs& args, std::int32_t opacity) {
    return withSampleWrite(SampleOp::Draw, targetFormat, sourceFormat, opacity,
                           [&](const auto& write, auto tb, auto sb) {
                               scaleWith<std::decay_t<decltype(write)>, decltype(tb)::value, decltype(sb)::value>(
                                   write, args);
                           });
}

void scaleRowsRgbArgbKernelBlend(const ScaleRowArgs& args, std::int32_t opacity) {
    if (opacity <= 0) return;
    scaleWith<KernelBlendRgbArgb, 3, 4>(KernelBlendRgbArgb{opacity}, args);
}

}  // namespace lumo::image
