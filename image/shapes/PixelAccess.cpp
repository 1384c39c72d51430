/*
 * Reads and writes single pixels of a bitmap at drawing coordinates, adding the image's offset in
 * 64 bits before the position is tested. Reads are tested against the image bounds and writes
 * against the writable rectangle, so no address is formed for a pixel outside them. An outside
 * read gives zero and an outside write does nothing. getPixel is the common reader: it turns
 * 24-bit, 32-bit and 8-bit pixels into four bytes, and the RGB and alpha getters take their parts
 * from it.
 */
#include "image/shapes/PixelAccess.h"

#include <algorithm>
#include <cstring>

#include "image/blend/PixelBlend.h"

namespace lumo::image {
namespace {

bool contains(const Rect& r, std::int64_t x, std::int64_t y) {
    // The test is half-open, so right() and bottom() themselves lie outside.
    return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
}

// The raw pixel's address when (x, y) plus the offset lies inside the image
// (readable) or inside clip ∩ bounds (writable); null otherwise.
std::uint8_t* readable(const ImageBitmap& image, std::int64_t x, std::int64_t y) {
    const std::int64_t rx = x + image.getOffsetX(), ry = y + image.getOffsetY();
    if (!contains(image.getBounds(), rx, ry)) return nullptr;
    return image.getPixelAddress(static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry));
}

std::uint8_t* writable(const ImageBitmap& image, std::int64_t x, std::int64_t y) {
    const std::int64_t rx = x + image.getOffsetX(), ry = y + image.getOffsetY();
    if (!contains(image.getWritableRect(), rx, ry)) return nullptr;
    return image.getPixelAddress(static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry));
}

struct Bgra {
    std::uint8_t c[4];
    explicit Bgra(ColorARGB color) { std::memcpy(c, &color, 4); }
};

}  // namespace

std::uint8_t* getPixel(const ImageBitmap& image, std::uint8_t* out, std::int32_t x, std::int32_t y) {
    // out is cleared first, so an outside point or an unknown format reads as 0 with alpha 0.
    std::memset(out, 0, 4);
    const std::uint8_t* p = readable(image, x, y);
    if (p == nullptr) return out;
    switch (image.getType()) {
        case kImageTypeBRGB:
            std::memcpy(out, p, 3);
            // 24-bit and 8-bit pixels have no alpha of their own and report 255.
            out[3] = 255;
            break;
        case kImageTypeBARGB: std::memcpy(out, p, 4); break;
        case kImageTypeBS:
            out[0] = out[1] = out[2] = p[0];
            out[3] = 255;
            break;
        default: break;
    }
    return out;
}

std::uint32_t getPixelRGB(const ImageBitmap& image, std::int32_t x, std::int32_t y) {
    std::uint8_t bgra[4];
    getPixel(image, bgra, x, y);
    // Bytes 0 to 2 become the low 24 bits and alpha is dropped.
    return std::uint32_t{bgra[0]} | std::uint32_t{bgra[1]} << 8 | std::uint32_t{bgra[2]} << 16;
}

std::int32_t getPixelAlpha(const ImageBitmap& image, std::int32_t x, std::int32_t y) {
    std::uint8_t bgra[4];
    return getPixel(image, bgra, x, y)[3];
}

std::int32_t getPixelGrey(const ImageBitmap& image, std::int32_t x, std::int32_t y) {
    // Reads the address directly rather than through getPixel: colour images give greyOf their
    // first three bytes, 8-bit images give their byte, and other formats give 0.
    const std::uint8_t* p = readable(image, x, y);
    if (p == nullptr) return 0;
    switch (image.getType()) {
        case kImageTypeBRGB:
        case kImageTypeBARGB: return greyOf(p[0], p[1], p[2]);
        case kImageTypeBS: return p[0];
        default: return 0;
    }
}

void setPixel(ImageBitmap& image, std::int32_t x, std::int32_t y, ColorARGB color) {
    std::uint8_t* p = writable(image, x, y);
    if (p == nullptr) return;
    const Bgra s(color);
    // setPixel stores without blending: the alpha byte is written only to 32-bit targets, and
    // 8-bit targets receive greyOf the colour.
    switch (image.getType()) {
        case kImageTypeBRGB: std::memcpy(p, s.c, 3); break;
        case kImageTypeBARGB: std::memcpy(p, s.c, 4); break;
        case kImageTypeBS: p[0] = greyOf(s.c[0], s.c[1], s.c[2]); break;
        default: break;
    }
}

void setPixelRGB(ImageBitmap& image, std::int32_t x, std::int32_t y, ColorARGB color) {
    const std::int32_t type = image.getType();
    // The format is checked before the position: only 24-bit and 32-bit targets take RGB, and on
    // 32-bit targets the alpha byte is kept.
    if (type != kImageTypeBRGB && type != kImageTypeBARGB) return;
    std::uint8_t* p = writable(image, x, y);
    if (p == nullptr) return;
    const Bgra s(color);
    std::memcpy(p, s.c, 3);
}

void setPixelAlpha(ImageBitmap& image, std::int32_t x, std::int32_t y, std::int32_t alpha) {
    if (image.getType() != kImageTypeBARGB) return;
    std::uint8_t* p = writable(image, x, y);
    if (p == nullptr) return;
    // Out-of-range alpha is clamped, so 300 stores 255 and -5 stores 0.
    p[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
}

// Widens to 64 bits so that the offset sum cannot overflow.
void plotPixel(ImageBitmap& image, std::int32_t x, std::int32_t y, ColorARGB color) { plotPixelAt(image, x, y, color); }

void plotPixelAt(ImageBitmap& image, std::int64_t x, std::int64_t y, ColorARGB color) {
    std::uint8_t* p = writable(image, x, y);
    if (p == nullptr) return;
    Bgra s(color);
    const std::int32_t a = s.c[3];
    switch (image.getType()) {
        case kImageTypeBRGB:
            blendColorOverRgb24(p, s.c);  // stores at alpha 255
            break;
        case kImageTypeBARGB:
            compositeArgbOver(p, s.c);  // stores opaque at alpha 255
            break;
        case kImageTypeBS: {
            // An opaque colour on an 8-bit target is stored as its grey value, with no blending.
            if (a == 255) {
                p[0] = greyOf(s.c[0], s.c[1], s.c[2]);
                break;
            }
            const std::int32_t v = p[0];
            std::int32_t moved[3];
            // Each colour channel moves from the same grey value v by its difference times alpha,
            // passed through shiftRight8 and kept to a byte; the three results are then reduced to
            // grey again.
            for (int c = 0; c < 3; ++c) moved[c] = (v + shiftRight8((s.c[c] - v) * a)) & 0xFF;
            p[0] = greyOf(moved[0], moved[1], moved[2]);
            break;
        }
        default: break;
    }
}

}  // namespace lumo::image
