/*
 * Builds the coverage table for one quarter-circle radius, then answers per-pixel lookups from it.
 * The constructor tabulates a[k] for k = 0..n. For each row it adds one Entry per partly covered
 * column, outermost first, and records in a Row where that run starts in entries_. coverageAt maps
 * a column back to its entry through that order.
 */
#include "image/shapes/QuarterCircleCoverage.h"

#include <algorithm>
#include <cmath>

namespace lumo::image {

QuarterCircleCoverage::QuarterCircleCoverage(std::int32_t radius) : radius_(std::max(radius, 0)) {
    const std::int32_t n = radius_;
    if (n == 0) return;
    std::vector<float> a(static_cast<std::size_t>(n) + 1);
    const std::int64_t nn = std::int64_t{n} * n;
    for (std::int32_t k = 0; k <= n; ++k) {
        a[static_cast<std::size_t>(k)] = std::sqrt(static_cast<float>(nn - std::int64_t{k} * k));
    }
    const auto at = [&a](std::int32_t k) { return a[static_cast<std::size_t>(k)]; };
    rows_.reserve(static_cast<std::size_t>(n));
    entries_.reserve(static_cast<std::size_t>(n) * 2);
    for (std::int32_t i = 0; i < n; ++i) {
        // Above radius 2^12 single precision can round a[1] up to n or a[0]
        // past it; the bounds keep every index inside the table and leave
        // each row at least one entry.
        const std::int32_t hi = std::clamp(static_cast<std::int32_t>(std::ceil(at(i))), 1, n);
        const std::int32_t lo = std::clamp(static_cast<std::int32_t>(std::floor(at(i + 1))), 0, hi - 1);
        rows_.push_back(Row{lo, hi, entries_.size()});
        const float fi = static_cast<float>(i);
        // Here the row has a single partial column: the arc crosses both its top and bottom edges,
        // so the covered area is a trapezoid whose value is the mean of the two widths. For n = 1,
        // a = {1, 0} gives row 0 lo 0, hi 1 and coverage 0.5.
        if (hi - lo == 1) {
            const float flo = static_cast<float>(lo);
            entries_.push_back(Entry{lo, i, ((at(i) - flo) + (at(i + 1) - flo)) / 2.0f});
            continue;
        }
        const float outer = static_cast<float>(hi - 1);
        entries_.push_back(Entry{hi - 1, i, (at(hi - 1) - fi) * (at(i) - outer) / 2.0f});
        for (std::int32_t j = hi - 2; j > lo; --j) {
            entries_.push_back(Entry{j, i, ((at(j + 1) - fi) + (at(j) - fi)) / 2.0f});
        }
        const float inner = static_cast<float>(lo + 1);
        entries_.push_back(Entry{lo, i, 1.0f - (fi + 1.0f - at(lo + 1)) * (inner - at(i + 1)) / 2.0f});
    }
}

float QuarterCircleCoverage::coverageAt(std::int32_t column, std::int32_t row) const {
    if (row < 0 || row >= radius_ || column < 0) return 0.0f;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (column < r.lo) return 1.0f;
    if (column >= r.hi) return 0.0f;
    // Entries run from hi - 1 down to lo, so column hi - 1 is at offset 0 and column lo at offset
    // hi - 1 - lo.
    return entries_[r.first + static_cast<std::size_t>(r.hi - 1 - column)].coverage;
}

}  // namespace lumo::image
