// The untested generic span fillers at all 32 positions and their table.
#include "render3d/raster/SpanFillers.h"

#include "render3d/raster/SpanFillerTables.h"
#include "render3d/raster/SpanForms.h"

namespace lumo::gl {

template <int P>
SpanForm fillSpan(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                  const RasterVertex& left, const RasterVertex& right) {
    return span_detail::dispatch<P, false>(params, y, x0, x1, left, right);
}
template <int P>
void fillSpanPerspective(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                         const RasterVertex& left, const RasterVertex& right) {
    span_detail::perspectiveForm<P, false>(params, y, x0, x1, left, right);
}
template <int P>
void fillSpanAffine(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                    const RasterVertex& left, const RasterVertex& right) {
    span_detail::affineForm<P, false>(params, y, x0, x1, left, right);
}
template <int P>
void fillSpanFixedRow(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                      const RasterVertex& left, const RasterVertex& right) {
    span_detail::fixedRowForm<P, false>(params, y, x0, x1, left, right);
}

#define VELMARIN_SPAN_POSITION(P)                                                                                    \
    template SpanForm fillSpan<P>(const SpanParams&, std::int32_t, std::int32_t, std::int32_t,                  \
                                  const RasterVertex&, const RasterVertex&);                                        \
    template void fillSpanPerspective<P>(const SpanParams&, std::int32_t, std::int32_t, std::int32_t,          \
                                           const RasterVertex&, const RasterVertex&);                               \
    template void fillSpanAffine<P>(const SpanParams&, std::int32_t, std::int32_t, std::int32_t,               \
                                      const RasterVertex&, const RasterVertex&);                                    \
    template void fillSpanFixedRow<P>(const SpanParams&, std::int32_t, std::int32_t, std::int32_t,             \
                                        const RasterVertex&, const RasterVertex&);
VELMARIN_SPAN_POSITION(0) VELMARIN_SPAN_POSITION(1) VELMARIN_SPAN_POSITION(2) VELMARIN_SPAN_POSITION(3)
VELMARIN_SPAN_POSITION(4) VELMARIN_SPAN_POSITION(5) VELMARIN_SPAN_POSITION(6) VELMARIN_SPAN_POSITION(7)
VELMARIN_SPAN_POSITION(8) VELMARIN_SPAN_POSITION(9) VELMARIN_SPAN_POSITION(10) VELMARIN_SPAN_POSITION(11)
VELMARIN_SPAN_POSITION(12) VELMARIN_SPAN_POSITION(13) VELMARIN_SPAN_POSITION(14) VELMARIN_SPAN_POSITION(15)
VELMARIN_SPAN_POSITION(16) VELMARIN_SPAN_POSITION(17) VELMARIN_SPAN_POSITION(18) VELMARIN_SPAN_POSITION(19)
VELMARIN_SPAN_POSITION(20) VELMARIN_SPAN_POSITION(21) VELMARIN_SPAN_POSITION(22) VELMARIN_SPAN_POSITION(23)
VELMARIN_SPAN_POSITION(24) VELMARIN_SPAN_POSITION(25) VELMARIN_SPAN_POSITION(26) VELMARIN_SPAN_POSITION(27)
VELMARIN_SPAN_POSITION(28) VELMARIN_SPAN_POSITION(29) VELMARIN_SPAN_POSITION(30) VELMARIN_SPAN_POSITION(31)
#undef VELMARIN_SPAN_POSITION

namespace {

template <std::size_t... I>
constexpr span_detail::SpanFamilyTable makeTable(std::index_sequence<I...>) {
    return {{{&fillSpan<I>, &fillSpanPerspective<I>, &fillSpanAffine<I>, &fillSpanFixedRow<I>}...}};
}

constexpr span_detail::SpanFamilyTable kTable = makeTable(std::make_index_sequence<kSpanTableSize>{});

}  // namespace

SpanFiller genericSpanFiller(std::int32_t position) { return span_detail::familyDispatcher(kTable, position); }

SpanFormFiller genericSpanForm(std::int32_t position, SpanForm form) {
    return span_detail::familyForm(kTable, position, form);
}

}  // namespace lumo::gl
