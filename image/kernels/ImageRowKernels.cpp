/*
 * Supplies per-row kernels that draw, add, copy with alpha or tint one image onto another, picked
 * from constexpr tables by target format, source format and whether an opacity applies. Each table
 * entry is an instance of pixelRows, which walks rows through row() and the two pitches, steps
 * each pointer by its format's pixel size and calls a per-pixel operation with a 32-bit parameter.
 * That parameter's low byte is the opacity, except for the tint operations, which read a whole
 * colour from it. An 8-bit source is expanded to an opaque grey pixel before the operation sees
 * it. Pairs without an entry give nullptr, so a caller must test the result before calling it.
 * Masked copies and cross-fades are separate loops over 32-bit targets.
 */
#include "image/kernels/ImageRowKernels.h"

#include "image/blend/PixelBlend.h"
#include "image/kernels/KernelArithmetic.h"

namespace lumo::image {

using kernel::row;

namespace {

// Argb is 4 bytes and Rgb is 3; any other format, which here is Bs, is 1.
constexpr int bytesOf(RowFormat f) { return f == RowFormat::Argb ? 4 : f == RowFormat::Rgb ? 3 : 1; }

// The source pixel as the operations read it: an 8-bit value becomes grey.
template <RowFormat Source>
inline const std::uint8_t* sourcePixel(const std::uint8_t* s, std::uint8_t* grey) {
    // The grey pixel is built in the caller's buffer, so the pointer returned is valid only until
    // the next call; alpha 255 makes operations that read s[3] see an opaque pixel.
    if constexpr (Source == RowFormat::Bs) {
        grey[0] = grey[1] = grey[2] = s[0];
        grey[3] = 255;
        return grey;
    } else {
        return s;
    }
}

using PixelOp = void (*)(std::uint8_t* d, const std::uint8_t* s, std::uint32_t param);

// The operation is a template argument, so each table entry is a separate instantiation with its
// own fixed strides.
template <RowFormat Target, RowFormat Source, PixelOp Op>
void pixelRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source, std::int32_t sourcePitch,
               std::int32_t width, std::int32_t height, std::uint32_t param) {
    constexpr int kTarget = bytesOf(Target), kSource = bytesOf(Source);
    // A single scratch pixel serves the whole call; sourcePixel overwrites it for each grey pixel.
    std::uint8_t grey[4];
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += kTarget, s += kSource) Op(d, sourcePixel<Source>(s, grey), param);
    }
}

// Only the low byte is used, so 0x1FF gives an opacity of 255.
std::int32_t opacityOf(std::uint32_t param) { return static_cast<std::int32_t>(param & 0xFF); }

// ---- drawImage ----
void drawOver(std::uint8_t* d, const std::uint8_t* s, std::uint32_t) { compositeArgbOver(d, s); }
void drawOverOpacity(std::uint8_t* d, const std::uint8_t* s, std::uint32_t p) {
    drawArgbOverOpacity(d, s, opacityOf(p));
}
// A 24-bit or grey source has no alpha, so the copy becomes opaque.
void drawOpaque32(std::uint8_t* d, const std::uint8_t* s, std::uint32_t) {
    kernel::copyColor(d, s);
    d[3] = 255;
}
void drawAlphaOver(std::uint8_t* d, const std::uint8_t* s, std::uint32_t p) {
    compositeRgbAlphaOver(d, s, opacityOf(p));
}
// A grey source arrives as three equal bytes, so the 24-bit target gets grey.
void drawOpaque24(std::uint8_t* d, const std::uint8_t* s, std::uint32_t) { kernel::copyColor(d, s); }
void drawLerp24(std::uint8_t* d, const std::uint8_t* s, std::uint32_t p) { kernel::lerpColor(d, s, opacityOf(p)); }

// ---- addImage (mode 20 of each class) ----
template <class Class>
void add(std::uint8_t* d, const std::uint8_t* s, std::uint32_t p) {
    // Every class gets the opacity; those without the O suffix ignore it.
    Class::apply(d, s, opacityOf(p));
}
struct AddArgbArgb {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t) { blendArgbArgb<20>(d, s); }
};
struct AddArgbArgbO {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { blendArgbArgbOpacity<20>(d, s, o); }
};
struct AddArgbRgb {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t) { blendArgbRgb<20>(d, s); }
};
struct AddArgbRgbO {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { blendArgbRgbOpacity<20>(d, s, o); }
};
struct AddRgbArgb {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t) { blendRgbArgb<20>(d, s); }
};
struct AddRgbArgbO {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { blendRgbArgbOpacity<20>(d, s, o); }
};
struct AddRgbRgb {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t) { blendRgbRgb<20>(d, s); }
};
// A 24-bit (or grey) source onto a 24-bit target is scaled by a shift, as in
// the stretched and transformed adds, not by mode 20's division by 255.
struct AddRgbRgbShiftO {
    static void apply(std::uint8_t* d, const std::uint8_t* s, std::int32_t o) { kernel::addOpacity(d, s, o); }
};

// ---- copyImageAlpha / copyImageScaleAlpha ----
void copy32(std::uint8_t* d, const std::uint8_t* s, std::uint32_t) {
    kernel::copyColor(d, s);
    d[3] = s[3];
}
void copy32ScaleAlpha(std::uint8_t* d, const std::uint8_t* s, std::uint32_t p) {
    kernel::copyColor(d, s);
    // The alpha is scaled by opacity / 255 with truncation: alpha 200 at opacity 128 gives 25600 /
    // 255 = 100.
    d[3] = static_cast<std::uint8_t>(s[3] * opacityOf(p) / 255);
}
void copy32FromOpaque(std::uint8_t* d, const std::uint8_t* s, std::uint32_t) { drawOpaque32(d, s, 0); }
void copy32FromOpaqueAlpha(std::uint8_t* d, const std::uint8_t* s, std::uint32_t p) {
    kernel::copyColor(d, s);
    // With no source alpha, the opacity itself becomes the target alpha.
    d[3] = static_cast<std::uint8_t>(opacityOf(p));
}
// One byte is copied for each 8-bit pixel.
void copyGrey8(std::uint8_t* d, const std::uint8_t* s, std::uint32_t) { d[0] = s[0]; }

// ---- drawImageTinted ----
void tintOf(std::uint8_t* t, const std::uint8_t* s, std::uint32_t color) {
    // The colour's top byte is the tint weight, and byte k of the colour is blended into source
    // channel k with kernel::lerp.
    const std::int32_t ca = static_cast<std::int32_t>(color >> 24);
    for (int k = 0; k < 3; ++k) t[k] = kernel::lerp(s[k], static_cast<std::int32_t>((color >> (8 * k)) & 0xFF), ca);
}
// For a 24-bit source the tinted bytes replace the target directly.
void tintStore(std::uint8_t* d, const std::uint8_t* s, std::uint32_t color) { tintOf(d, s, color); }
void tintBlend(std::uint8_t* d, const std::uint8_t* s, std::uint32_t color) {
    const std::int32_t a = s[3];
    // Zero source alpha leaves the target as it was; otherwise the tinted colour is blended into
    // the target with the source alpha as weight.
    if (a == 0) return;
    std::uint8_t t[3];
    tintOf(t, s, color);
    kernel::lerpColor(d, t, a);
}

// k<T, S, Op> is the address of the row loop for that pair of formats and that operation.
template <RowFormat T, RowFormat S, PixelOp Op>
constexpr ImageRowKernel k = &pixelRows<T, S, Op>;

constexpr RowFormat A = RowFormat::Argb, R = RowFormat::Rgb, B = RowFormat::Bs;

// [target][source][opacity]; index order Argb, Rgb, Bs.
using Table = ImageRowKernel[3][3][2];

// Drawing has entries only for 32-bit targets and for a grey source onto a 24-bit target. A 24-bit
// or grey source onto 32 bits is opaque without opacity and composited with the opacity as its
// alpha with one.
constexpr Table kDraw = {
    {{k<A, A, drawOver>, k<A, A, drawOverOpacity>},
     {k<A, R, drawOpaque32>, k<A, R, drawAlphaOver>},
     {k<A, B, drawOpaque32>, k<A, B, drawAlphaOver>}},
    {{nullptr, nullptr}, {nullptr, nullptr}, {k<R, B, drawOpaque24>, k<R, B, drawLerp24>}},
    {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}},
};

// Grey sources share the 24-bit operations, since sourcePixel makes them three-channel. Only a
// 24-bit target with opacity from a 24-bit or grey source takes the shift-scaled add.
constexpr Table kAdd = {
    {{k<A, A, add<AddArgbArgb>>, k<A, A, add<AddArgbArgbO>>},
     {k<A, R, add<AddArgbRgb>>, k<A, R, add<AddArgbRgbO>>},
     {k<A, B, add<AddArgbRgb>>, k<A, B, add<AddArgbRgbO>>}},
    {{k<R, A, add<AddRgbArgb>>, k<R, A, add<AddRgbArgbO>>},
     {k<R, R, add<AddRgbRgb>>, k<R, R, add<AddRgbRgbShiftO>>},
     {k<R, B, add<AddRgbRgb>>, k<R, B, add<AddRgbRgbShiftO>>}},
    {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}},
};

// Two of these pairs ignore opacity, since both of their columns hold the same operation: grey
// onto a 24-bit target and 8-bit onto 8-bit.
constexpr Table kCopyAlpha = {
    {{k<A, A, copy32>, k<A, A, copy32ScaleAlpha>},
     {k<A, R, copy32FromOpaque>, k<A, R, copy32FromOpaqueAlpha>},
     {k<A, B, copy32FromOpaque>, k<A, B, copy32FromOpaqueAlpha>}},
    {{nullptr, nullptr}, {nullptr, nullptr}, {k<R, B, drawOpaque24>, k<R, B, drawOpaque24>}},
    {{nullptr, nullptr}, {nullptr, nullptr}, {k<B, B, copyGrey8>, k<B, B, copyGrey8>}},
};

// The format values index the table directly, and opacity picks column 1; missing pairs return
// nullptr.
ImageRowKernel lookup(const Table& table, RowFormat target, RowFormat source, bool withOpacity) {
    return table[static_cast<int>(target)][static_cast<int>(source)][withOpacity ? 1 : 0];
}

}  // namespace

ImageRowKernel drawImageRowKernel(RowFormat target, RowFormat source, bool withOpacity) {
    return lookup(kDraw, target, source, withOpacity);
}
ImageRowKernel addImageRowKernel(RowFormat target, RowFormat source, bool withOpacity) {
    return lookup(kAdd, target, source, withOpacity);
}
ImageRowKernel copyAlphaRowKernel(RowFormat target, RowFormat source, bool withOpacity) {
    return lookup(kCopyAlpha, target, source, withOpacity);
}
// Tinting has no opacity column. It exists only for a 24-bit target, which takes a 24-bit source
// stored as is or a 32-bit source blended by its alpha; everything else gets nullptr.
ImageRowKernel tintedRowKernel(RowFormat target, RowFormat source) {
    if (target != RowFormat::Rgb) return nullptr;
    if (source == RowFormat::Rgb) return k<R, R, tintStore>;
    if (source == RowFormat::Argb) return k<R, A, tintBlend>;
    return nullptr;
}

namespace {
// With a table, each coverage byte is mapped through it, so the table must hold 256 entries; with
// nullptr the coverage is used as is. The target is always 32-bit, and its colour is copied
// whatever the coverage.
template <int SourceBytes, bool WithSourceAlpha>
void maskedCopyRows(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                    std::int32_t sourcePitch, const std::uint8_t* mask, std::int32_t maskPitch, std::int32_t width,
                    std::int32_t height, const std::uint8_t* table) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* s = row(source, sourcePitch, y);
        const std::uint8_t* m = row(mask, maskPitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, s += SourceBytes) {
            const std::int32_t w = table != nullptr ? table[m[x]] : m[x];
            kernel::copyColor(d, s);
            // With source alpha the result is coverage times alpha / 255, truncated: 128 and 100
            // give 12800 / 255 = 50.
            d[3] = static_cast<std::uint8_t>(WithSourceAlpha ? w * s[3] / 255 : w);
        }
    }
}
}  // namespace

void maskedCopyRowsArgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                            std::int32_t sourcePitch, const std::uint8_t* mask, std::int32_t maskPitch,
                            std::int32_t width, std::int32_t height, const std::uint8_t* table) {
    maskedCopyRows<4, true>(target, targetPitch, source, sourcePitch, mask, maskPitch, width, height, table);
}

void maskedCopyRowsArgbRgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* source,
                           std::int32_t sourcePitch, const std::uint8_t* mask, std::int32_t maskPitch,
                           std::int32_t width, std::int32_t height, const std::uint8_t* table) {
    maskedCopyRows<3, false>(target, targetPitch, source, sourcePitch, mask, maskPitch, width, height, table);
}

// Each colour is weighted by its alpha and its share of the ratio, and the output alpha is the
// weight sum / 255. With opaque first, transparent second and ratio 128, the weights are 32385 and
// 0, giving the first colour at alpha 127. Ratio 0 gives the first pixel exactly, and 255 the
// second.
void crossFadeRowsArgbArgb(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                           std::int32_t firstPitch, const std::uint8_t* second, std::int32_t secondPitch,
                           std::int32_t width, std::int32_t height, std::int32_t ratio) {
    const std::uint32_t r = static_cast<std::uint32_t>(ratio);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* p = row(first, firstPitch, y);
        const std::uint8_t* q = row(second, secondPitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, p += 4, q += 4) {
            const std::uint32_t w1 = p[3] * (255 - r), w2 = q[3] * r, total = w1 + w2;
            // When both weights are zero only the alpha is set to 0, and the colour bytes keep
            // their old values.
            if (total == 0) {
                d[3] = 0;
                continue;
            }
            // The largest product is 255 * 255 * 255, which fits easily in 32 bits.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((w1 * p[c] + w2 * q[c]) / total);
            d[3] = static_cast<std::uint8_t>(total / 255);
        }
    }
}

// Source alphas are ignored: each channel is a straight mix truncated toward zero, and the result
// is opaque. firstBytes and secondBytes give each source's pixel stride.
void crossFadeRowsMixed(std::uint8_t* target, std::int32_t targetPitch, const std::uint8_t* first,
                        std::int32_t firstPitch, std::int32_t firstBytes, const std::uint8_t* second,
                        std::int32_t secondPitch, std::int32_t secondBytes, std::int32_t width, std::int32_t height,
                        std::int32_t ratio) {
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* d = row(target, targetPitch, y);
        const std::uint8_t* p = row(first, firstPitch, y);
        const std::uint8_t* q = row(second, secondPitch, y);
        for (std::int32_t x = 0; x < width; ++x, d += 4, p += firstBytes, q += secondBytes) {
            // The difference is signed int, so division truncates toward zero: 255 toward 0 at
            // ratio 1 gives 255 - 1 = 254, and 0 toward 255 at ratio 128 gives 128.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(p[c] + (q[c] - p[c]) * ratio / 255);
            d[3] = 255;
        }
    }
}

}  // namespace lumo::image
