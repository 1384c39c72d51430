/*
 * Provides shared fixtures for the blend tests. Surface is a random byte block addressed through
 * an origin offset and a signed pitch. The Ops tables hold pixel blend functions indexed by mode
 * slot and are built from template operations. randomImage creates a 64 x 64 ImageBRGB or
 * ImageBARGB filled with random bytes, and Pixels copies an image's visible bytes without padding.
 * Tests copy a Surface or Pixels, run the code under test on one copy and a looped reference
 * operation on the other, then compare the bytes.
 */
#pragma once
// Shared pieces of the blend tests: a raw pixel surface with either row order
// and padding, and the per-pixel operations of every pixel class by mode slot.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "image/blend/BlendMode.h"
#include "image/blend/BlendRowKernels.h"
#include "image/blend/PixelBlend.h"

namespace lumo::image::blend_test {

// Maps each slot index to a mode number: slots 0..12 are modes 0..12 and the last slot is mode 20,
// so modes 13..19 have no slot.
inline constexpr int kSlotModes[kBlendModeSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20};

// Random bytes in a block with padded rows; origin and pitch as a bottom-up
// image has them when bottomUp is set.
struct Surface {
    std::vector<std::uint8_t> block;
    std::int32_t bytesPerPixel;
    std::int32_t width, height;
    std::int32_t pitch;
    std::size_t originOffset;

    Surface(std::int32_t w, std::int32_t h, std::int32_t bpp, bool bottomUp, std::mt19937& rng)
        : bytesPerPixel(bpp), width(w), height(h) {
        // Five spare bytes per row make the pitch differ from width * bpp, so a kernel that
        // ignores pitch writes into padding and fails the block comparison.
        const std::int32_t stride = w * bpp + 5;
        block.resize(static_cast<std::size_t>(stride) * h);
        for (auto& b : block) b = static_cast<std::uint8_t>(rng());
        pitch = bottomUp ? -stride : stride;
        // When bottom-up, row 0 starts at the last stride of the block and each later row one
        // stride lower. For example, 8 x 8 at 4 bytes per pixel has a stride of 37, so row 0
        // starts at offset 259.
        originOffset = bottomUp ? static_cast<std::size_t>(stride) * (h - 1) : 0;
    }
    std::uint8_t* at(std::int32_t x, std::int32_t y) { return block.data() + offsetOf(x, y); }
    const std::uint8_t* at(std::int32_t x, std::int32_t y) const { return block.data() + offsetOf(x, y); }
    // Computes origin + y * pitch + x * bpp in ptrdiff_t, so products with a negative pitch stay
    // signed.
    std::ptrdiff_t offsetOf(std::int32_t x, std::int32_t y) const {
        return static_cast<std::ptrdiff_t>(originOffset) + static_cast<std::ptrdiff_t>(y) * pitch +
               static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
    }
};

using Ops = std::array<PixelBlendFunction, kBlendModeSlots>;

// Expands one Op<M>::fn per slot in kSlotModes order, so index i of an Ops holds the operation for
// mode kSlotModes[i].
template <template <int> class Op, std::size_t... I>
constexpr Ops opsOf(std::index_sequence<I...>) {
    return {Op<kSlotModes[I]>::fn...};
}
template <template <int> class Op>
constexpr Ops opsOf() {
    return opsOf<Op>(std::make_index_sequence<kBlendModeSlots>{});
}

// Each wrapper exposes the function for mode M, so that opsOf can take the whole class template as
// a parameter.
template <int M> struct ArgbArgbOp { static constexpr PixelBlendFunction fn = &blendArgbArgb<M>; };
template <int M> struct ArgbRgbOp { static constexpr PixelBlendFunction fn = &blendArgbRgb<M>; };
template <int M> struct RgbArgbOp { static constexpr PixelBlendFunction fn = &blendRgbArgb<M>; };
template <int M> struct RgbArgbNoiseOp { static constexpr PixelBlendFunction fn = &blendRgbArgbNoise<M>; };
template <int M> struct RgbRgbOp { static constexpr PixelBlendFunction fn = &blendRgbRgb<M>; };
template <int M> struct KeepAlphaArgbOp { static constexpr PixelBlendFunction fn = &blendKeepAlphaArgb<M>; };
template <int M> struct KeepAlphaRgbOp { static constexpr PixelBlendFunction fn = &blendKeepAlphaRgb<M>; };

inline const Ops kArgbArgbOps = opsOf<ArgbArgbOp>();
inline const Ops kArgbRgbOps = opsOf<ArgbRgbOp>();
inline const Ops kRgbArgbOps = opsOf<RgbArgbOp>();
inline const Ops kRgbArgbNoiseOps = opsOf<RgbArgbNoiseOp>();
inline const Ops kRgbRgbOps = opsOf<RgbRgbOp>();
inline const Ops kKeepAlphaArgbOps = opsOf<KeepAlphaArgbOp>();
inline const Ops kKeepAlphaRgbOps = opsOf<KeepAlphaRgbOp>();

}  // namespace lumo::image::blend_test

#include <memory>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"

namespace lumo::image::blend_test {

// A 64 x 64 image of random pixels; bottom-up ones have a negative pitch.
inline std::unique_ptr<ImageBitmap> randomImage(std::int32_t type, bool bottomUp, std::mt19937& rng) {
    constexpr std::int32_t kSide = 64;
    std::unique_ptr<ImageBitmap> image;
    if (type == kImageTypeBRGB) {
        image = ImageBRGB::create(kSide, kSide, 4, bottomUp);
    } else {
        // ARGB images are built here from raw memory, so a bottom-up one gets its origin at the
        // last row and a pitch of minus the stride.
        const std::int32_t stride = kSide * 4;
        auto memory = ImageMemoryPtr::allocate(static_cast<std::size_t>(stride) * kSide);
        std::uint8_t* origin = memory.get() + (bottomUp ? stride * (kSide - 1) : 0);
        image = std::make_unique<ImageBARGB>(std::move(memory), origin, kSide, kSide, 0, 0,
                                             bottomUp ? -stride : stride, 4);
    }
    const std::int32_t bpp = image->getBytesPerPixel();
    for (std::int32_t y = 0; y < kSide; ++y)
        for (std::int32_t i = 0; i < kSide * bpp; ++i) {
            std::uint8_t v = static_cast<std::uint8_t>(rng());
            // Transparent and opaque pixels exercise the shortcuts of the 32-bit classes.
            if (bpp == 4 && i % 4 == 3 && v < 64) v = v < 32 ? 0 : 255;
            // Bytes are written through the row start, so padding past width * bpp keeps whatever
            // it held.
            image->getPixelAddress(0, y)[i] = v;
        }
    return image;
}

// The image's pixels row by row, bytesPerPixel bytes each, without padding.
struct Pixels {
    std::int32_t width, bytesPerPixel;
    std::vector<std::uint8_t> bytes;

    // Copies only width * bytesPerPixel bytes of each row, in image row order, so padding and
    // memory direction do not affect comparisons.
    explicit Pixels(const ImageBitmap& image)
        : width(image.getWidth()), bytesPerPixel(image.getBytesPerPixel()) {
        for (std::int32_t y = 0; y < image.getHeight(); ++y) {
            const std::uint8_t* row = image.getPixelAddress(0, y);
            bytes.insert(bytes.end(), row, row + width * bytesPerPixel);
        }
    }
    std::uint8_t* at(std::int32_t x, std::int32_t y) {
        // Tightly packed indexing: (y * width + x) * bytesPerPixel.
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * bytesPerPixel;
    }
};

}  // namespace lumo::image::blend_test
