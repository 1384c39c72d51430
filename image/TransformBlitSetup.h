#pragma once
// Fixed-point set-up of an affine transformed blit.
//
// The target rectangle (x, y, width, height) to visit is in raw target
// coordinates inside the target's writable rectangle (clip ∩ bounds).
// Source positions are in 1/8192 pixel: startU/startV is the source position
// of the centre of target pixel (x, y); du/dv step it per target column and
// row. srcLeft..srcHeight bound what may be read (the kernels test every
// sample against it). Fixed-point values that do not fit int32 saturate
// (toward the inside for the source bounds); the start position is computed
// with wrapping 32-bit arithmetic, which can only misplace samples, never
// move a read outside the tested source rectangle.

#include <array>
#include <cstdint>

#include "image/Image.h"
#include "image/Matrix3x3.h"
#include "image/Rect.h"

namespace lumo::image {

struct TransformBlitSetup {
    bool valid = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t srcLeft = 0;
    std::int32_t srcTop = 0;
    std::int32_t srcWidth = 0;
    std::int32_t srcHeight = 0;
    std::int32_t startU = 0;
    std::int32_t startV = 0;
    std::int32_t dudx = 0;
    std::int32_t dvdx = 0;
    std::int32_t dudy = 0;
    std::int32_t dvdy = 0;
    std::uint8_t* target = nullptr;  // address of target pixel (x, y)
    std::int32_t targetRowSkip = 0;  // bytes to add after a row of width pixels
    std::uint8_t* source = nullptr;  // address of source pixel (0, 0)
    std::int32_t sourcePitch = 0;

    // The source rectangle (sx, sy, sw, sh; drawing coordinates) mapped by
    // matrix (row vectors: X = x*m0 + y*m3 + m6, Y = x*m1 + y*m4 + m7,
    // W = x*m2 + y*m5 + m8) from source to target drawing coordinates.
    // Returns valid.
    bool prepare(const Image& target, const Image& source, const Matrix3x3& matrix, std::int32_t sx, std::int32_t sy,
                 std::int32_t sw, std::int32_t sh);

    // The same on raw memory: the bases address pixel (0, 0), matrix maps raw
    // source to raw target coordinates, sourceRect is (x, y, width, height) in
    // raw source coordinates, and clip must lie inside the target's memory
    // (prepare passes the writable rectangle). sourceBytesPerPixel is unused.
    void compute(std::uint8_t* targetBase, std::int32_t targetBytesPerPixel, std::int32_t targetPitch,
                 std::uint8_t* sourceBase, std::int32_t sourceBytesPerPixel, std::int32_t sourcePitch,
                 const Matrix3x3& matrix, const std::array<float, 4>& sourceRect, const Rect& clip);
};

}  // namespace lumo::image
