#pragma once
// An image whose pixels can be addressed directly.
//
// Pixel (x, y), raw coordinates, lies at origin + y * pitch + x * bytesPerPixel.
// pitch is the signed step from one row to the next: negative for bottom-up
// storage, whose origin is then the last row of the block. Rows may be padded
// (|pitch| >= width * bytesPerPixel). All of an image's rows lie inside its
// memory block; crop only moves the origin and shrinks the extent inside it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "image/ColorARGB.h"
#include "image/Image.h"
#include "image/Matrix3x3.h"
#include "image/blend/NoiseGenerator.h"

namespace lumo::image {

class ImageBitmap : public Image {
public:
    ImageBitmap(ImageMemoryPtr memory, std::uint8_t* origin, std::int32_t width, std::int32_t height,
                std::int32_t offsetX, std::int32_t offsetY, std::int32_t pitch, std::int32_t bytesPerPixel);

    bool isBitmap() const override { return true; }
    std::uint8_t* getPixelAddress(std::int32_t x, std::int32_t y) const override {
        return origin_ + static_cast<std::ptrdiff_t>(y) * pitch_ + static_cast<std::ptrdiff_t>(x) * bytesPerPixel_;
    }
    std::int32_t getPitch() const override { return pitch_; }
    std::int32_t getBytesPerPixel() const override { return bytesPerPixel_; }
    // The rectangle is cut to the image; the whole image changes nothing, an
    // empty cut makes the image 0 x 0 (origin kept), anything else moves the
    // origin to the rectangle's top-left pixel and takes its size. The offset
    // is kept; the clip rectangle is cut to the new bounds, so that drawing can
    // never reach pixels the crop removed.
    void crop(const Rect& rect) override;

    // Stores value in every pixel of the rectangle (drawing coordinates,
    // clipped like a fill): a 24-bit image takes its blue, green and red, a
    // 32-bit image the whole value, an 8-bit coverage image the grey value
    // (2 * red + 4 * green + blue) / 7; other formats are left unchanged.
    void setRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB value);

    // ---- Drawing (ImageBitmapBlit.cpp, ImageBitmapCrossFade.cpp, ImageBitmapFill.cpp) ----
    // Coordinates are drawing coordinates of their images: each image's offset
    // is added first. Target pixels outside the clip rectangle are never
    // written; sources are read only inside their whole extent. Drawing never
    // fails: a null source, an empty rectangle, an opacity of 0 or less, a
    // colour of alpha 0 or a pairing of formats without a routine (see
    // image/draw/DrawTables.cpp) leaves the target unchanged. Opacity 255 and
    // above is opaque.

    // Composites the source over this image (24-bit sources opaque, 32-bit by
    // their alpha; indexed and run-coded sources only onto 24-bit targets).
    void drawImage(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                   std::int32_t w, std::int32_t h);
    void drawImageOpacity(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                          std::int32_t w, std::int32_t h, std::int32_t opacity);
    // Each source channel first moves toward the colour by its alpha; alpha 0
    // makes it drawImage.
    void drawImageTinted(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                         std::int32_t w, std::int32_t h, ColorARGB color);
    // Adds the source weighted by its alpha, saturating at 255.
    void addImage(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                  std::int32_t w, std::int32_t h);
    void addImageOpacity(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                         std::int32_t w, std::int32_t h, std::int32_t opacity);
    // Replaces target pixels by source pixels in the target's format; a 24-bit
    // source leaves a 32-bit target's alpha as it was.
    void copyImage(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                   std::int32_t w, std::int32_t h);
    // As copyImage, but a 32-bit target keeps its alpha from any source.
    void copyImageKeepAlpha(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h);
    void copyImageAlpha(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                        std::int32_t w, std::int32_t h);
    // Replaces target pixels by the source with its alpha times opacity / 255
    // (24-bit and 8-bit sources count as alpha 255). Opacity 0 or less clears
    // the rectangle of a 32-bit target to 0.
    void copyImageScaleAlpha(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                             std::int32_t w, std::int32_t h, std::int32_t opacity);
    // Copies the pixels whose bit of the repeating 8 x 4 pattern is set (byte
    // 3 - y mod 4, bit 7 - x mod 8, at the raw target position).
    void copyImagePatterned(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h, std::uint32_t pattern);
    // 8-bit from 8-bit through the ramp of tov::imagefilter::fillThresholdRamp.
    void drawThresholdRamp(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                           std::int32_t w, std::int32_t h, std::int32_t low, std::int32_t high, std::int32_t lower,
                           std::int32_t upper);

    // Nearest-neighbour stretch of (sx, sy, sw, sh) onto (dx, dy, dw, dh);
    // equal sizes are the same-size draws.
    void drawImageStretched(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t dw, std::int32_t dh,
                            std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh, std::int32_t opacity);
    void addImageStretched(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t dw, std::int32_t dh,
                           std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh, std::int32_t opacity);
    void copyImageStretched(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t dw, std::int32_t dh,
                            std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh);

    // The source rectangle (sx, sy, sw, sh) mapped by matrix (row vectors, from
    // source to target drawing coordinates), each target pixel taking its
    // nearest source sample; pixels whose sample falls outside are untouched.
    void drawImageTransformed(const Image* source, const Matrix3x3& matrix, std::int32_t sx, std::int32_t sy,
                              std::int32_t sw, std::int32_t sh, std::int32_t opacity);
    void addImageTransformed(const Image* source, const Matrix3x3& matrix, std::int32_t sx, std::int32_t sy,
                             std::int32_t sw, std::int32_t sh, std::int32_t opacity);

    // Bilinear resampling of the source rectangle onto the target rectangle,
    // both fractional; the pixels whose centres lie inside the target
    // rectangle (and inside the mapped source) are drawn.
    void drawImageScaled(const Image* source, double dx, double dy, double dw, double dh, double sx, double sy,
                         double sw, double sh, std::int32_t opacity);

    // Each target pixel of (dx, dy, w, h) becomes the sum of the source window
    // (sx, sy, sw, sh) over (2 rx + 1) x (2 ry + 1) pixels around its aligned
    // source position (ox, oy for the first pixel), divided by the divisor
    // and limited to 255. A window outside the source clears the rectangle.
    void boxBlur(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                 std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh, std::int32_t ox, std::int32_t oy,
                 std::int32_t rx, std::int32_t ry, std::int32_t divisor);
    // Hue 0..1535 (taken modulo 1536), saturation 0..2560 (256 unchanged),
    // lightness -256..256; the identity is copyImageAlpha.
    void adjustHsl(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                   std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation, std::int32_t lightness);
    // As adjustHsl with saturation 0..256 and no identity shortcut.
    void colorize(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                  std::int32_t w, std::int32_t h, std::int32_t hue, std::int32_t saturation, std::int32_t lightness);
    // The monochrome tint of the adjustments: each pixel's grey level
    // (B + 4 G + 2 R) / 7 times each channel of the colour (0x00RRGGBB; alpha
    // ignored), 255 counting as 256.
    void applyToneTable(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                        std::int32_t w, std::int32_t h, ColorARGB color);

    // Copies the source into a 32-bit target with each row shifted along x by
    // trunc(sin(2 pi row / period + phase degrees) * amplitude); every pixel
    // of the band of columns [bandX, bandX + bandWidth) in the rows drawn is
    // rewritten, with 0 where no source pixel lands. Rows count from
    // firstRow at dy, so that pieces of one picture drawn apart (with their
    // own dy and firstRow = dy) continue one wave exactly.
    void drawHorizontalWave(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h, std::int32_t amplitude, std::int32_t period,
                            std::int32_t phase, std::int32_t bandX, std::int32_t bandWidth,
                            std::int32_t firstRow = 0);
    // The same with rows and columns exchanged (a band of rows; columns count
    // from firstColumn at dx).
    void drawVerticalWave(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                          std::int32_t w, std::int32_t h, std::int32_t amplitude, std::int32_t period,
                          std::int32_t phase, std::int32_t bandY, std::int32_t bandHeight,
                          std::int32_t firstColumn = 0);

    // A as the first source, B as the second: ratio 0 shows A, 255 B. The
    // rectangle is cut to the clip rectangle and to both sources.
    void drawImagesCrossFade(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy,
                             std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t w,
                             std::int32_t h, std::int32_t ratio);
    // The weight of A is the byte of the 8-bit mask at the raw target position.
    void drawImagesCrossFadeMasked(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy,
                                   std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t w,
                                   std::int32_t h, const Image* mask);
    // Replacing cross-fade; the end ratios are copyImageAlpha of A or B.
    void crossFadeImages(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy, std::int32_t ax,
                         std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t w, std::int32_t h,
                         std::int32_t ratio);
    // Every pixel of the clipped rectangle is written: where a source does not
    // reach, the other one alone at its share of the opacity, or 0.
    void crossFadeImagesPadded(const Image* first, const Image* second, std::int32_t dx, std::int32_t dy,
                               std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t w,
                               std::int32_t h, std::int32_t ratio);

    // Replaces target pixels by the source with alpha weighted by the 8-bit
    // mask at (mx, my); outside the mask image the opacity stands for the mask
    // value. A mask that is no ImageBS makes it copyImageScaleAlpha.
    void copyImageMasked(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                         std::int32_t w, std::int32_t h, const Image* mask, std::int32_t opacity, std::int32_t mx,
                         std::int32_t my);
    // As copyImageMasked with every mask value first mapped through the
    // first min(length, 256) bytes of table (the other entries 0).
    void copyImageMaskedRange(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                              std::int32_t w, std::int32_t h, const Image* mask, std::int32_t opacity,
                              std::int32_t mx, std::int32_t my, std::int32_t length, const std::uint8_t* table);
    // Paints the colour through the 8-bit coverage of mask (mx, my, w, h) at (x, y).
    void fillMasked(std::int32_t x, std::int32_t y, std::int32_t mx, std::int32_t my, std::int32_t w, std::int32_t h,
                    ColorARGB color, const Image* mask);
    // The whole raw source (mask) placed so that its drawing origin lands on (x, y).
    void drawImageAt(const Image* source, std::int32_t x, std::int32_t y, std::int32_t opacity);
    void drawImageAnchoredBlended(std::int32_t x, std::int32_t y, ColorARGB color, const Image* mask);

    // Colour fills. fillRect is fillRectMode with mode 0; the modes are 0..12
    // and 20 (image/blend/BlendMode.h), any other number draws nothing.
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color);
    void fillRectMode(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color,
                      std::int32_t mode);
    void fillRectKeepAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color);
    // Noise from the channel selectors over the colour's bytes and the seed.
    void fillNoiseMode(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color,
                       const NoiseSelectors& selectors, std::uint32_t seed, std::int32_t mode);
    void fillNoiseModeKeepAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB color,
                                const NoiseSelectors& selectors, std::uint32_t seed, std::int32_t mode);
    // Blue, green and red become 255 minus themselves; alpha stays.
    void invertRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

    // True when every pixel of the image lies inside its own memory block
    // (false for a view without a block). Loaders that build an image around
    // data they have read check it before handing the image out.
    bool liesInMemory() const;

    struct Layout {
        std::int32_t pitch;
        std::size_t bytes;
    };
    // Rows of width * bytesPerPixel bytes padded to a power-of-two alignment,
    // and the block size for height rows; empty (logged) for a size the image
    // model refuses, or a bad alignment.
    static std::optional<Layout> computeLayout(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                                std::int32_t alignment);

protected:
    // setRect on a raw rectangle already inside clip and bounds.
    void setRectRaw(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, ColorARGB value);
    // copyImageScaleAlpha on raw rectangles already inside the target's clip
    // rectangle and the source.
    void copyScaleAlphaRaw(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                           std::int32_t w, std::int32_t h, std::int32_t opacity);
    void waveImpl(bool horizontal, const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                  std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t amplitude, std::int32_t period,
                  std::int32_t phase, std::int32_t band, std::int32_t bandLength, std::int32_t firstIndex);
    void copyMaskedImpl(const Image* source, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                        std::int32_t w, std::int32_t h, const Image* mask, std::int32_t opacity, std::int32_t mx,
                        std::int32_t my, std::int32_t length, const std::uint8_t* table);

    // A zero-filled (when clear is set) top-down block for a layout.
    static ImageMemoryPtr allocatePixels(const Layout& layout, bool clear);
    // Copies every raw pixel of source onto the same raw pixel of this image
    // (both of one format and size), then its offset and clip rectangle.
    void copyContentFrom(const ImageBitmap& source);

    std::int32_t pitch_;
    std::int32_t bytesPerPixel_;
};

}  // namespace lumo::image
