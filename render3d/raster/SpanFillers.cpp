// The generic span fillers at all 32 positions, untested and depth-tested,
// and their two tables.
#include "render3d/raster/SpanFillers.h"

#include "render3d/raster/SpanFillerTables.h"
#include "render3d/raster/SpanForms.h"

namespace lumo::gl {

using span_detail::affineForm;
using span_detail::dispatch;
using span_detail::fixedRowForm;
using span_detail::perspectiveForm;

// The named members of both families; the bodies are the shared templates.
#define VELMARIN_SPAN_ARGS \
    const SpanParams &p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex &l, const RasterVertex &r
// Each named member only forwards to the shared template. The untested members pass Tested = false
// and the depth members pass true, so both families share one body per form.
template <int P> SpanForm fillSpan(VELMARIN_SPAN_ARGS) { return dispatch<P, false>(p, y, x0, x1, l, r); }
template <int P> void fillSpanPerspective(VELMARIN_SPAN_ARGS) { perspectiveForm<P, false>(p, y, x0, x1, l, r); }
template <int P> void fillSpanAffine(VELMARIN_SPAN_ARGS) { affineForm<P, false>(p, y, x0, x1, l, r); }
template <int P> void fillSpanFixedRow(VELMARIN_SPAN_ARGS) { fixedRowForm<P, false>(p, y, x0, x1, l, r); }
template <int P> SpanForm fillSpanDepth(VELMARIN_SPAN_ARGS) { return dispatch<P, true>(p, y, x0, x1, l, r); }
template <int P> void fillSpanDepthPerspective(VELMARIN_SPAN_ARGS) { perspectiveForm<P, true>(p, y, x0, x1, l, r); }
template <int P> void fillSpanDepthAffine(VELMARIN_SPAN_ARGS) { affineForm<P, true>(p, y, x0, x1, l, r); }
template <int P> void fillSpanDepthFixedRow(VELMARIN_SPAN_ARGS) { fixedRowForm<P, true>(p, y, x0, x1, l, r); }

// This macro explicitly instantiates all eight members at one position. Because the templates are
// declared in the header but defined only here, other sources can call fillSpan<P> and the forms
// only for positions instantiated below.
#define VELMARIN_SPAN_POSITION(P)                                     \
    template SpanForm fillSpan<P>(VELMARIN_SPAN_ARGS);                \
    template void fillSpanPerspective<P>(VELMARIN_SPAN_ARGS);         \
    template void fillSpanAffine<P>(VELMARIN_SPAN_ARGS);              \
    template void fillSpanFixedRow<P>(VELMARIN_SPAN_ARGS);            \
    template SpanForm fillSpanDepth<P>(VELMARIN_SPAN_ARGS);           \
    template void fillSpanDepthPerspective<P>(VELMARIN_SPAN_ARGS);    \
    template void fillSpanDepthAffine<P>(VELMARIN_SPAN_ARGS);         \
    template void fillSpanDepthFixedRow<P>(VELMARIN_SPAN_ARGS);
// One instantiation per position 0 to 31, matching kSpanTableSize. A position called from
// elsewhere but missing here would fail at link time.
VELMARIN_SPAN_POSITION(0) VELMARIN_SPAN_POSITION(1) VELMARIN_SPAN_POSITION(2) VELMARIN_SPAN_POSITION(3)
VELMARIN_SPAN_POSITION(4) VELMARIN_SPAN_POSITION(5) VELMARIN_SPAN_POSITION(6) VELMARIN_SPAN_POSITION(7)
VELMARIN_SPAN_POSITION(8) VELMARIN_SPAN_POSITION(9) VELMARIN_SPAN_POSITION(10) VELMARIN_SPAN_POSITION(11)
VELMARIN_SPAN_POSITION(12) VELMARIN_SPAN_POSITION(13) VELMARIN_SPAN_POSITION(14) VELMARIN_SPAN_POSITION(15)
VELMARIN_SPAN_POSITION(16) VELMARIN_SPAN_POSITION(17) VELMARIN_SPAN_POSITION(18) VELMARIN_SPAN_POSITION(19)
VELMARIN_SPAN_POSITION(20) VELMARIN_SPAN_POSITION(21) VELMARIN_SPAN_POSITION(22) VELMARIN_SPAN_POSITION(23)
VELMARIN_SPAN_POSITION(24) VELMARIN_SPAN_POSITION(25) VELMARIN_SPAN_POSITION(26) VELMARIN_SPAN_POSITION(27)
VELMARIN_SPAN_POSITION(28) VELMARIN_SPAN_POSITION(29) VELMARIN_SPAN_POSITION(30) VELMARIN_SPAN_POSITION(31)
#undef VELMARIN_SPAN_POSITION
#undef VELMARIN_SPAN_ARGS

namespace {

template <std::size_t... I>
constexpr span_detail::SpanFamilyTable untestedTable(std::index_sequence<I...>) {
    return {{{&fillSpan<I>, &fillSpanPerspective<I>, &fillSpanAffine<I>, &fillSpanFixedRow<I>}...}};
}
// This is the same construction over the depth-tested members.
template <std::size_t... I>
constexpr span_detail::SpanFamilyTable testedTable(std::index_sequence<I...>) {
    return {{{&fillSpanDepth<I>, &fillSpanDepthPerspective<I>, &fillSpanDepthAffine<I>, &fillSpanDepthFixedRow<I>}...}};
}

// The table is built at compile time. make_index_sequence of kSpanTableSize yields 0 to 31, so
// every array slot gets exactly one row.
constexpr span_detail::SpanFamilyTable kUntested = untestedTable(std::make_index_sequence<kSpanTableSize>{});
constexpr span_detail::SpanFamilyTable kTested = testedTable(std::make_index_sequence<kSpanTableSize>{});

}  // namespace

// familyDispatcher returns null for a position outside 0 to 31, such as the -1 from
// spanTablePosition, so it never indexes the table out of range.
SpanFiller genericSpanFiller(std::int32_t position) { return span_detail::familyDispatcher(kUntested, position); }
SpanFiller genericSpanFillerDepth(std::int32_t position) { return span_detail::familyDispatcher(kTested, position); }

// Gives access to a single form without its dispatcher. kNone and out-of-range positions yield
// null.
SpanFormFiller genericSpanForm(std::int32_t position, SpanForm form) {
    return span_detail::familyForm(kUntested, position, form);
}
SpanFormFiller genericSpanFormDepth(std::int32_t position, SpanForm form) {
    return span_detail::familyForm(kTested, position, form);
}

}  // namespace lumo::gl
