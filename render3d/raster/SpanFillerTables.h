#pragma once
// The table of one filler family (untested or depth-tested), built from the
// family's four members at every position. Included only by the filler sources.

#include <array>
#include <utility>

#include "render3d/raster/SpanParams.h"

namespace lumo::gl::span_detail {

struct SpanFamilyRow {
    SpanFiller dispatcher;
    SpanFormFiller perspective;
    SpanFormFiller affine;
    SpanFormFiller fixedRow;
};

using SpanFamilyTable = std::array<SpanFamilyRow, kSpanTableSize>;

inline SpanFiller familyDispatcher(const SpanFamilyTable& table, std::int32_t position) {
    if (position < 0 || position >= kSpanTableSize) return nullptr;
    return table[static_cast<std::size_t>(position)].dispatcher;
}

inline SpanFormFiller familyForm(const SpanFamilyTable& table, std::int32_t position, SpanForm form) {
    if (position < 0 || position >= kSpanTableSize) return nullptr;
    const SpanFamilyRow& row = table[static_cast<std::size_t>(position)];
    switch (form) {
        case SpanForm::kPerspective: return row.perspective;
        case SpanForm::kAffine: return row.affine;
        case SpanForm::kFixedRow: return row.fixedRow;
        case SpanForm::kNone: break;
    }
    return nullptr;
}

}  // namespace lumo::gl::span_detail
