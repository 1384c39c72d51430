// The tables of the SSE2 span fillers at positions 0 to 15, untested and
// depth-tested, the run splitter of the fixed-row form and the reciprocal
// switch. The members themselves are instantiated in SimdSpanFillersAt*.cpp.
#include "render3d/raster/SimdSpanFillers.h"

#include <array>
#include <utility>

namespace lumo::gl {

namespace span_detail {

// Declared for the fillers in SimdSpanFillerDefinitions.h.
SpanReciprocal gSpanReciprocal = SpanReciprocal::Estimate;

}  // namespace span_detail

void setSpanReciprocal(SpanReciprocal reciprocal) { span_detail::gSpanReciprocal = reciprocal; }
SpanReciprocal spanReciprocal() { return span_detail::gSpanReciprocal; }

void splitClampedRun(std::int32_t start, std::int32_t step, std::uint32_t count, std::int32_t limit,
                     std::uint32_t& leadCount, std::int32_t& leadValue, std::uint32_t& insideCount,
                     std::int32_t& insideStart, std::uint32_t& trailCount, std::int32_t& trailValue) {
    // 64-bit throughout, so no position or product wraps.
    const std::int64_t d = step;
    const std::int64_t top = limit;
    auto inside = [&](std::int64_t position) { return position >= 0 && position <= top; };
    auto ceilDiv = [](std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };

    std::int64_t lead = 0;
    leadValue = 0;
    if (start > limit) {
        leadValue = limit;
        lead = d >= 0 ? count : ceilDiv(std::int64_t{start} - top, -d);
    } else if (start < 0) {
        lead = d <= 0 ? count : ceilDiv(-std::int64_t{start}, d);
    }
    if (lead > count) lead = count;
    leadCount = static_cast<std::uint32_t>(lead);

    const std::int64_t remaining = std::int64_t{count} - lead;
    const std::int64_t pos = std::int64_t{start} + lead * d;
    std::int64_t in = 0;
    // A step longer than the range can jump over it from the lead run.
    if (remaining > 0 && inside(pos)) {
        if (d > 0) in = (top - pos) / d + 1;
        else if (d < 0) in = pos / -d + 1;
        else in = remaining;
        if (in > remaining) in = remaining;
    }
    insideCount = static_cast<std::uint32_t>(in);
    insideStart = static_cast<std::int32_t>(static_cast<std::uint32_t>(pos));
    trailCount = static_cast<std::uint32_t>(remaining - in);
    // The positions left the range in the direction of the step.
    trailValue = trailCount > 0 && d > 0 ? limit : 0;
}

#if defined(__SSE2__)

namespace {

using SimdTable = std::array<SpanFiller, 16>;

template <std::size_t... I>
constexpr SimdTable untestedTable(std::index_sequence<I...>) {
    return {{&fillSpanSimd<I>...}};
}
template <std::size_t... I>
constexpr SimdTable testedTable(std::index_sequence<I...>) {
    return {{&fillSpanSimdDepth<I>...}};
}

constexpr SimdTable kUntested = untestedTable(std::make_index_sequence<16>{});
constexpr SimdTable kTested = testedTable(std::make_index_sequence<16>{});

SpanFiller lookup(const SimdTable& table, std::int32_t position) {
    if (position < 0 || position >= static_cast<std::int32_t>(table.size())) return nullptr;
    return table[static_cast<std::size_t>(position)];
}

}  // namespace

SpanFiller sse2SpanFiller(std::int32_t position) { return lookup(kUntested, position); }
SpanFiller sse2SpanFillerDepth(std::int32_t position) { return lookup(kTested, position); }

#else

SpanFiller sse2SpanFiller(std::int32_t) { return nullptr; }
SpanFiller sse2SpanFillerDepth(std::int32_t) { return nullptr; }

#endif

}  // namespace lumo::gl
