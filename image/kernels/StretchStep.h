#pragma once
// Nearest-sample stretching of an integer source rectangle onto an integer
// target rectangle of another size: what every stretch (portable, SIMD, and
// the area average) is given, and the one stepping they share. Target pixel
// (i, j) of the unclipped target rectangle takes source pixel
// (floor(i * sw / dw), floor(j * sh / dh)) of the source rectangle, without a
// half-pixel offset.

#include <cstdint>

namespace lumo::image {

// The images are passed by the address of their pixel (0, 0) and the
// rectangles by position: the unclipped target rectangle and the source
// rectangle may start outside their images (clipping only cuts insets), so no
// address is formed for a pixel that is not drawn or read.
struct StretchArgs {
    std::uint8_t* target;  // pixel (0, 0)
    std::int32_t targetPitch;
    std::int32_t dx, dy, dw, dh;  // the unclipped target rectangle
    const std::uint8_t* source;   // pixel (0, 0)
    std::int32_t sourcePitch;
    std::int32_t sx, sy, sw, sh;  // the source rectangle
    // Columns and rows that clipping cut off each side of the target
    // rectangle: columns left .. dw - right - 1 and rows top .. dh - bottom - 1
    // are written, nothing else is read or written. A negative inset, or a
    // size below 1, draws nothing.
    std::int32_t left, top, right, bottom;

    // The columns and rows drawn; 0 when nothing is.
    std::int64_t drawnColumns() const { return drawable() ? std::int64_t{dw} - left - right : 0; }
    std::int64_t drawnRows() const { return drawable() ? std::int64_t{dh} - top - bottom : 0; }

private:
    bool drawable() const {
        return dw > 0 && dh > 0 && sw > 0 && sh > 0 && left >= 0 && top >= 0 && right >= 0 && bottom >= 0 &&
               std::int64_t{dw} - left - right > 0 && std::int64_t{dh} - top - bottom > 0;
    }
};

// One axis: the source index of consecutive target positions, from
// floor(first * sourceLength / targetLength) on, advanced by a remainder so
// that no division is made per pixel. 64-bit, so no product overflows.
class StretchStep {
public:
    // first >= 0, both lengths >= 1.
    StretchStep(std::int64_t first, std::int64_t sourceLength, std::int64_t targetLength)
        : index_(first * sourceLength / targetLength),
          remainder_(first * sourceLength % targetLength),
          sourceLength_(sourceLength),
          targetLength_(targetLength) {}

    // The source index of the current position, counted from the source
    // rectangle's edge.
    std::int64_t index() const { return index_; }

    // Moves to the next target position and returns how many source pixels
    // that stepped over: the pixels the current target pixel covered.
    std::int64_t next() {
        std::int64_t steps = 0;
        remainder_ += sourceLength_;
        while (remainder_ >= targetLength_) {
            remainder_ -= targetLength_;
            ++steps;
        }
        index_ += steps;
        return steps;
    }

private:
    std::int64_t index_;
    std::int64_t remainder_;
    std::int64_t sourceLength_;
    std::int64_t targetLength_;
};

// Calls row(target pixel at the row's first drawn column, the source row's
// index in the source image, how many source rows this target row covers, the
// column stepping at the first drawn column, the drawn columns) for every
// drawn row, top to bottom. Column index i of the stepping is source column
// sx + i. Addresses are formed for drawn rows only.
template <int TargetBytes, class Row>
void forEachStretchedRow(const StretchArgs& a, Row&& row) {
    const std::int64_t columns = a.drawnColumns();
    const std::int64_t rows = a.drawnRows();
    if (columns == 0 || rows == 0) return;
    const StretchStep firstColumn(a.left, a.sw, a.dw);
    StretchStep v(a.top, a.sh, a.dh);
    for (std::int64_t j = 0; j < rows; ++j) {
        std::uint8_t* d =
            a.target + (std::int64_t{a.dy} + a.top + j) * a.targetPitch + (std::int64_t{a.dx} + a.left) * TargetBytes;
        const std::int64_t sourceRow = a.sy + v.index();
        const std::int64_t covered = v.next();
        row(d, sourceRow, covered, firstColumn, columns);
    }
}

}  // namespace lumo::image
