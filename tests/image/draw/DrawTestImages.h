/*
 * Builds seeded test images of each pixel format and reads their pixels back. Bitmap formats are
 * created, then filled byte by byte from a Mersenne Twister seeded with the given value. The
 * palette format also gets a random palette of opaque entries, and any other type becomes a
 * run-coded image encoded from generated rows. pixelsOf packs the visible bytes row after row, so
 * snapshots taken before and after a drawing call compare directly, index for index. The same
 * type, size and seed always give the same image.
 */
#pragma once
// Images of every pixel format for the drawing tests, filled from a seed, and
// helpers to compare and switch the SIMD paths.

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/CpuFeatures.h"
#include "image/ImageBARGB.h"
#include "image/ImageBI.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "image/ImageRunCoded.h"
#include "tests/support/RunCodeWriter.h"
#include "tests/support/SimdSwitch.h"

namespace lumo::image::draw_test {

// Writes only width * bytes-per-pixel bytes per row, asking for each row's address, so any padding
// between rows keeps its contents. Each rng() value is cut to its low byte.
inline void fillRandom(ImageBitmap& image, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const std::int32_t rowBytes = image.getWidth() * image.getBytesPerPixel();
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        std::uint8_t* row = image.getPixelAddress(0, y);
        for (std::int32_t i = 0; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(rng());
    }
}

// For kImageTypeCRGB each row is one run of width * 3 random bytes. Every other type gets a 32-bit
// encoding: one Alpha run per row covering the whole width, with 4 bytes per pixel. The encoded
// block is copied into image memory, and the image takes ownership of that memory.
inline std::unique_ptr<Image> runCodedImage(std::int32_t type, std::int32_t width, std::int32_t height,
                                            std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> block;
    if (type == kImageTypeCRGB) {
        std::vector<std::vector<velmarin::test::CrgbRun>> rows(static_cast<std::size_t>(height));
        for (auto& row : rows) {
            velmarin::test::CrgbRun run;
            for (std::int32_t i = 0; i < width * 3; ++i) run.pixels.push_back(static_cast<std::uint8_t>(rng()));
            row.push_back(run);
        }
        block = velmarin::test::writeRunCodedCrgb(rows);
    } else {
        std::vector<std::vector<velmarin::test::CargbRun>> rows(static_cast<std::size_t>(height));
        for (auto& row : rows) {
            velmarin::test::CargbRun run;
            run.kind = velmarin::test::CargbRun::Alpha;
            run.count = static_cast<std::uint16_t>(width);
            for (std::int32_t i = 0; i < width; ++i) {
                for (int c = 0; c < 3; ++c) run.pixels.push_back(static_cast<std::uint8_t>(rng()));
                // Alphas fall in 64..191, so run-coded sources are never fully transparent or
                // fully opaque and always blend.
                run.pixels.push_back(static_cast<std::uint8_t>(64 + rng() % 128));
            }
            row.push_back(run);
        }
        block = velmarin::test::writeRunCodedCargb(rows);
    }
    ImageMemoryPtr memory = ImageMemoryPtr::allocate(block.size());
    std::memcpy(memory.get(), block.data(), block.size());
    // The origin pointer is read before the constructor call, so it does not depend on the order
    // in which the arguments are evaluated around std::move(memory).
    std::uint8_t* origin = memory.get();
    if (type == kImageTypeCRGB) return std::make_unique<ImageCRGB>(std::move(memory), origin, width, height, 0, 0);
    return std::make_unique<ImageCARGB>(std::move(memory), origin, width, height, 0, 0);
}

// A random image of the format; 32-bit alphas are random, so blends change the target.
inline std::unique_ptr<Image> makeImage(std::int32_t type, std::int32_t width, std::int32_t height,
                                        std::uint32_t seed) {
    // Only the four bitmap types are created and filled here; every other type returns early
    // through runCodedImage and skips fillRandom.
    std::unique_ptr<ImageBitmap> bitmap;
    switch (type) {
        case kImageTypeBRGB:
            bitmap = ImageBRGB::create(width, height, 4, false);
            break;
        case kImageTypeBARGB:
            bitmap = ImageBARGB::create(width, height, true);
            break;
        case kImageTypeBI: {
            auto bi = ImageBI::create(width, height);
            // Seeded from the image seed XORed with a constant, so the palette draws a different
            // sequence from the pixel bytes. The top byte is forced to 0xFF, so every palette
            // entry is opaque.
            std::mt19937 rng(seed ^ 0x5A5A5A5Au);
            for (auto& entry : bi->getPalette()) entry = 0xFF000000u | (rng() & 0xFFFFFFu);
            bitmap = std::move(bi);
            break;
        }
        case kImageTypeBS:
            bitmap = ImageBS::create(width, height);
            break;
        default:
            return runCodedImage(type, width, height, seed);
    }
    fillRandom(*bitmap, seed);
    return bitmap;
}

// Every byte of the visible pixels, row by row (padding left out).
inline std::vector<std::uint8_t> pixelsOf(const Image& image) {
    std::vector<std::uint8_t> out;
    const std::int32_t rowBytes = image.getWidth() * image.getBytesPerPixel();
    // The rowBytes > 0 check skips reading row addresses when a row has no bytes.
    for (std::int32_t y = 0; y < image.getHeight() && rowBytes > 0; ++y) {
        const std::uint8_t* row = image.getPixelAddress(0, y);
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

// Sets every SIMD switch for the scope and restores all four after.
using velmarin::test::SimdSwitch;

}  // namespace lumo::image::draw_test
