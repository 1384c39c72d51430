/*
 * Portable drawing routines named in the dispatch rows. Each one unpacks a record into target and
 * source addresses and pitches and hands them to a row kernel, or does the per-pixel work itself.
 * Run-coded sources are first walked row by row against the end of the image's memory, and nothing
 * is drawn if any row the kernel may read runs past it.
 */
#include "image/draw/DrawRoutines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/ImageBI.h"
#include "image/ImageBS.h"
#include "image/draw/ThresholdRamp.h"
#include "image/kernels/ColorKernels.h"
#include "image/kernels/CopyKernels.h"
#include "image/kernels/KernelArithmetic.h"
#include "image/kernels/RunCodedKernels.h"
#include "platform/io/LittleEndian.h"

namespace lumo::image {
namespace {

using kernel::row;

// Walks one coded row as the kernels do and answers whether every byte they
// may read lies below size (offsets count from the block's start).
bool codedRowReadable(const std::uint8_t* block, std::uint64_t size, std::uint64_t at, bool flagged,
                      std::int64_t columns) {
    // Every coded row opens with a 16-bit little-endian count of runs; at is the row's offset in
    // the block.
    if (at + 2 > size) return false;
    std::uint32_t runs = io::readU16Le(block + at);
    at += 2;
    std::int64_t covered = 0;
    // The walk ends once the runs are used up or columns pixels are covered; later runs are never
    // checked.
    for (; runs > 0 && covered < columns; --runs) {
        if (flagged) {
            if (at + 2 > size) return false;
            const std::uint32_t code = io::readU16Le(block + at);
            // The low 14 bits count pixels. Bit 15 clear means no pixel bytes follow; otherwise
            // bit 14 picks 3 or 4 bytes each. Example: code 0xC005 is 5 pixels of 4 bytes,
            // advancing at by 2 + 20 = 22.
            const std::uint64_t n = code & 0x3FFF;
            const std::uint64_t bytes = (code & 0x8000) == 0 ? 0 : (code & 0x4000) == 0 ? 3 : 4;
            at += 2 + n * bytes;
            if (at > size) return false;
            covered += static_cast<std::int64_t>(n);
        } else {
            if (at + 4 > size) return false;
            // Unflagged runs are a 16-bit skip, then a 16-bit count of 3-byte pixels. A skip that
            // reaches columns ends the row before its pixels are read, so they are not checked.
            const std::uint64_t skip = io::readU16Le(block + at);
            const std::uint64_t n = io::readU16Le(block + at + 2);
            covered += static_cast<std::int64_t>(skip);
            if (covered >= columns) break;
            at += 4 + n * 3;
            if (at > size) return false;
            covered += static_cast<std::int64_t>(n);
        }
    }
    return true;
}

template <bool Flagged, class Kernel, class... Extra>
void drawRunCoded(const BlitParams& p, Kernel kernel, Extra... extra) {
    // Rows are decoded from column 0, so the check covers sx + width columns of rows sy .. sy +
    // height - 1.
    if (!runCodedRowsReadable(*p.source, Flagged, p.sy, p.height, p.sx + p.width)) return;
    kernel(p.target->getPixelAddress(p.dx, p.dy), p.target->getPitch(), p.source->getOrigin(), p.sx, p.sy, p.width,
           p.height, extra...);
}

// The caller's table, at most 256 bytes of it, the rest 0.
struct MaskTable {
    // Bytes beyond the caller's length stay 0. pointer stays null when there is no table, and that
    // null is what the masked-copy kernels receive.
    std::uint8_t bytes[256] = {};
    const std::uint8_t* pointer = nullptr;
    explicit MaskTable(const BlitParams& p) {
        if (p.table == nullptr || p.tableLength <= 0) return;
        std::memcpy(bytes, p.table, static_cast<std::size_t>(std::min(p.tableLength, 256)));
        pointer = bytes;
    }
};

}  // namespace

bool runCodedRowsReadable(const Image& source, bool flagged, std::int32_t firstRow, std::int32_t rows,
                          std::int32_t columns) {
    const ImageMemoryPtr& memory = source.getMemory();
    const std::uint8_t* block = source.getOrigin();
    // A source without memory or origin, a negative first row, or no rows counts as unreadable, so
    // nothing is drawn.
    if (!memory || block == nullptr || firstRow < 0 || rows <= 0) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(memory.get());
    const auto origin = reinterpret_cast<std::uintptr_t>(block);
    // origin must lie inside the memory block; size is then the count of bytes from origin to the
    // block's end.
    if (origin < start || origin - start > memory.size()) return false;
    const std::uint64_t size = memory.size() - (origin - start);
    // r is 64-bit, so firstRow + rows cannot overflow.
    for (std::int64_t r = firstRow; r < std::int64_t{firstRow} + rows; ++r) {
        // The block opens with a table of 32-bit little-endian row offsets, with entry r at byte r
        // * 4.
        const std::uint64_t entry = static_cast<std::uint64_t>(r) * 4;
        if (entry + 4 > size) return false;
        if (!codedRowReadable(block, size, io::readU32Le(block + entry), flagged, columns)) return false;
    }
    return true;
}

void drawPaletteRgb(const BlitParams& p) {
    const auto& palette = static_cast<const ImageBI*>(p.source)->getPalette();
    std::uint8_t* target = p.target->getPixelAddress(p.dx, p.dy);
    const std::uint8_t* source = p.source->getPixelAddress(p.sx, p.sy);
    for (std::int32_t y = 0; y < p.height; ++y) {
        std::uint8_t* d = row(target, p.target->getPitch(), y);
        const std::uint8_t* s = row(source, p.source->getPitch(), y);
        for (std::int32_t x = 0; x < p.width; ++x, d += 3) {
            // Each source byte is a palette index. The low three bytes of its colour are stored in
            // order as the target pixel's 3 bytes, and the fourth is dropped.
            const ColorARGB c = palette[s[x]];
            d[0] = static_cast<std::uint8_t>(c);
            d[1] = static_cast<std::uint8_t>(c >> 8);
            d[2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
}

void drawRunCodedCopyRgb(const BlitParams& p) {
    drawRunCoded<false>(p, kernelRleCopyRgb);
}
void drawRunCodedBlendRgb(const BlitParams& p) {
    drawRunCoded<true>(p, kernelRleBlendRgb);
}
void drawRunCodedBlendRgbSse2(const BlitParams& p) {
    drawRunCoded<true>(p, kernelRleBlendRgbSse2);
}
void drawRunCodedBlendRgbOpacity(const BlitParams& p) {
    drawRunCoded<true>(p, kernelRleBlendRgbOpacity, p.opacity);
}
void drawRunCodedBlendRgbOpacitySse2(const BlitParams& p) {
    drawRunCoded<true>(p, kernelRleBlendRgbOpacitySse2, p.opacity);
}

void drawThresholdRampBs(const BlitParams& p) {
    std::uint8_t table[256];
    // The ramp is computed once into a 256-entry table, which the kernel receives in place of the
    // four thresholds.
    tov::imagefilter::fillThresholdRamp(table, 256, p.ramp[0], p.ramp[1], p.ramp[2], p.ramp[3]);
    kernelRampBs(draw_detail::targetOf(p), p.target->getPitch(), draw_detail::sourceOf(p), p.source->getPitch(),
                 p.width, p.height, table);
}

void copyMaskedArgbArgb(const BlitParams& p) {
    const MaskTable table(p);
    maskedCopyRowsArgbArgb(draw_detail::targetOf(p), p.target->getPitch(), draw_detail::sourceOf(p),
                           p.source->getPitch(), p.mask->getPixelAddress(p.mx, p.my), p.mask->getPitch(), p.width,
                           p.height, table.pointer);
}

void copyMaskedArgbRgb(const BlitParams& p) {
    const MaskTable table(p);
    maskedCopyRowsArgbRgb(draw_detail::targetOf(p), p.target->getPitch(), draw_detail::sourceOf(p),
                          p.source->getPitch(), p.mask->getPixelAddress(p.mx, p.my), p.mask->getPitch(), p.width,
                          p.height, table.pointer);
}

void copyPatternedRgb(const BlitParams& p) {
    kernelCopyPatterned(draw_detail::targetOf(p), p.target->getPitch(), draw_detail::sourceOf(p), p.source->getPitch(),
                        p.width, p.height, p.value, p.dx, p.dy);
}

void draw_detail::runScaleKernel(const ScaledParams& p, ScaleKernel plain, ScaleOpacityKernel withOpacity,
                                 bool buffered) {
    const std::vector<std::int32_t> xs =
        buildScaleCoordinates(p.dx, p.dw, p.sx, p.sw, p.left, p.right, 0, p.source->getWidth());
    const std::vector<std::int32_t> ys =
        buildScaleCoordinates(p.dy, p.dh, p.sy, p.sh, p.top, p.bottom, 0, p.source->getHeight());
    // An empty coordinate list in either direction draws nothing.
    if (xs.empty() || ys.empty()) return;
    std::vector<std::uint32_t> rows;
    ScaleArgs args{p.target->getPixelAddress(p.left, p.top), p.target->getPitch(), p.right - p.left, p.bottom - p.top,
                   p.source->getPixelAddress(0, 0),          p.source->getPitch(), xs.data(),        ys.data()};
    // Buffered kernels get two zeroed scratch rows of width 32-bit words each, owned by rows for
    // the duration of the call.
    if (buffered) {
        rows.assign(2 * static_cast<std::size_t>(args.width), 0);
        args.buffer0 = rows.data();
        args.buffer1 = rows.data() + args.width;
    }
    // A non-null opacity kernel takes precedence and receives p.opacity; otherwise the plain
    // kernel runs.
    if (withOpacity != nullptr)
        withOpacity(args, p.opacity);
    else
        plain(args);
}

void draw_detail::colorizeRgbKernel(const HslParams& p) {
    kernelColorize(p.target->getPixelAddress(p.dx, p.dy), p.target->getPitch(), p.source->getPixelAddress(p.sx, p.sy),
                   p.source->getPitch(), p.width, p.height, p.hue, p.saturation, p.lightness);
}

void draw_detail::monotoneRgbKernel(const MonochromeParams& p) {
    kernelMonotoneRgb(p.target->getPixelAddress(p.dx, p.dy), p.target->getPitch(),
                      p.source->getPixelAddress(p.sx, p.sy), p.source->getPitch(), p.width, p.height, p.colour);
}

void draw_detail::copyStretchedRgb(const StretchParams& p) {
    copyStretchedRgbRgb(draw_detail::stretchArgsOf(p), p.opacity);
}

void crossFadeMaskedArgbRgb(const CrossFadeParams& p) {
    std::uint8_t* target = draw_detail::targetOf(p);
    const std::uint8_t* a = draw_detail::firstOf(p);
    const std::uint8_t* b = draw_detail::secondOf(p);
    // The coverage image is read at the target position, not at a source position.
    const std::uint8_t* mask = p.mask->getPixelAddress(p.dx, p.dy);
    for (std::int32_t y = 0; y < p.height; ++y) {
        std::uint8_t* d = row(target, p.target->getPitch(), y);
        const std::uint8_t* s = row(a, p.first->getPitch(), y);
        const std::uint8_t* t = row(b, p.second->getPitch(), y);
        const std::uint8_t* m = row(mask, p.mask->getPitch(), y);
        for (std::int32_t x = 0; x < p.width; ++x, d += 4, s += 3, t += 3) {
            // Each channel is B + ((A - B) * m >> 8). m 0 gives B, and A 200, B 100, m 128 gives
            // 100 + 50 = 150. The target is 4 bytes a pixel and the sources 3, and alpha is set to
            // 255.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(t[c] + ((s[c] - t[c]) * m[x] >> 8));
            d[3] = 255;
        }
    }
}

void crossFadeMixedArgb(const CrossFadeParams& p) {
    crossFadeRowsMixed(draw_detail::targetOf(p), p.target->getPitch(), draw_detail::firstOf(p), p.first->getPitch(),
                       p.first->getBytesPerPixel(), draw_detail::secondOf(p), p.second->getPitch(),
                       p.second->getBytesPerPixel(), p.width, p.height, p.ratio);
}

}  // namespace lumo::image
