/*
 * Computes the step count of each transition kind, the order of the spiral's cells and each cell's
 * rectangle. gridCellRect cuts width and height into eighths with part, so the cells cover the
 * area with no gaps.
 */
#include "layers/effect/EffectSteps.h"

namespace tov::effect {

std::int32_t defaultStepCount(std::int32_t kind, std::int32_t width, std::int32_t height) {
    // Kinds 101 to 136 count like the kind 100 below them.
    const std::int32_t base = kind > 100 && kind <= 136 ? kind - 100 : kind;
    switch (base) {
        case 1:
        case 2:
        case 3:
            return 15;
        case 5:
            // Width 10 gives 4 steps; widths below 3 give 0.
            return width >= 3 ? width / 2 - 1 : 0;
        case 6:
            return height >= 3 ? height / 2 - 1 : 0;
        case 9:
            return 64;
        case 33:
        case 34:
            // Width 640 gives 40 + 15 = 55 steps.
            return width / 16 + 15;
        case 35:
        case 36:
            return height / 16 + 15;
        default:
            break;
    }
    // These checks use the raw kind, not base: kind 104 (base 4) falls through the switch and
    // reaches the -1 for 104 below.
    if (kind == 200 || kind == 201) return 2;
    if (kind == 202) return 6;
    if (kind == 4 || kind == 8 || (kind >= 10 && kind <= 32)) return -1;
    if (kind == 104 || kind == 108 || (kind >= 110 && kind <= 132)) return -1;
    if (kind == 203 || kind == 300) return -1;
    return 0;
}

bool isPaintTimeKind(std::int32_t kind) {
    return kind == 4 || kind == 104 || (kind >= 29 && kind <= 32) || kind == 300;
}

GridCell spiralCell(std::int32_t n) {
    for (std::int32_t ring = 0; ring < 4; ++ring) {
        const std::int32_t lo = ring, hi = 7 - ring, side = hi - lo;
        // Top, right side, bottom and left side of the ring, corners counted once.
        if (n <= side) return GridCell{lo + n, lo};
        n -= side + 1;
        if (n < side) return GridCell{hi, lo + 1 + n};
        n -= side;
        if (n < side) return GridCell{hi - 1 - n, hi};
        n -= side;
        if (n < side - 1) return GridCell{lo, hi - 1 - n};
        n -= side - 1;
    }
    // An n of 64 or more gives (-1, -1).
    return GridCell{-1, -1};
}

lumo::Rect gridCellRect(GridCell cell, std::int32_t width, std::int32_t height) {
    const std::int32_t x0 = part(width, cell.column, 8), y0 = part(height, cell.row, 8);
    // Each edge is part(length, index, 8), so the last column ends exactly at width: width 10
    // gives column starts 0, 1, 2, 3, 5, 6, 7, 8, and the last column is 2 wide.
    return lumo::Rect{x0, y0, part(width, cell.column + 1, 8) - x0, part(height, cell.row + 1, 8) - y0};
}

}  // namespace tov::effect
