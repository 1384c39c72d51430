#pragma once
// The part of each pixel's area inside a quarter circle of radius n, for the
// anti-aliased corners of rounded rectangles.
//
// Columns and rows count outward from the arc's centre; row i is the strip
// between heights i and i + 1. With a[k] = sqrt(n^2 - k^2) in single
// precision, row i has partly covered pixels in columns lo .. hi - 1, where
// lo = floor(a[i + 1]) and hi = ceil(a[i]): pixels left of lo lie wholly
// inside the circle, pixels from hi on wholly outside. The arc is replaced by
// its chords between the a[k], so the sums fall somewhat short of the true
// area for small radii; the values are pinned, not the area.

#include <cstdint>
#include <vector>

namespace lumo::image {

class QuarterCircleCoverage {
   public:
    struct Entry {
        std::int32_t column;
        std::int32_t row;
        float coverage;  // 0..1

        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Row {
        std::int32_t lo;    // first partly covered column
        std::int32_t hi;    // one past the last
        std::size_t first;  // index of the row's first entry
    };

    // Radius 0 or less gives an empty table. Out of memory throws.
    explicit QuarterCircleCoverage(std::int32_t radius);

    std::int32_t radius() const { return radius_; }
    // Row by row, each row from its outermost (hi - 1) to its innermost (lo)
    // partly covered pixel.
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<Row>& rows() const { return rows_; }
    // Coverage of pixel (column, row): 1 inside, 0 outside the arc (and for
    // rows from the radius on), the table value in between.
    float coverageAt(std::int32_t column, std::int32_t row) const;

   private:
    std::int32_t radius_;
    std::vector<Entry> entries_;
    std::vector<Row> rows_;
};

}  // namespace lumo::image
