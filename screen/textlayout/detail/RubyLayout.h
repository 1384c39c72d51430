#pragma once
// Ruby over base items: the run of base items one reading (or one group of
// readings) spans, the widening of base items whose ruby is wider than they
// are, the overhang allowed over neighbouring material, and the placement of
// the ruby characters above the base.

#include <cstdint>

#include "screen/textlayout/Inline.h"

namespace lumo::textlayout::detail {

class LayoutedLogicalLine;

// The base items [first, last] that one ruby run spans, within one visual
// line, and its measures.
struct RubyRun {
    int first = 0;
    int last = -1;
    // Sum of totalAdvance over the run's readings, and their characters.
    std::int32_t rubyWidth = 0;
    std::int32_t rubyCount = 0;
    // Sum of the base items' natural widths, and their number.
    std::int32_t baseWidth = 0;
    std::int32_t baseCount = 0;

    bool covers(int i) const { return i >= first && i <= last; }
};

// The run of base item i (which carries ruby), as the junctions are marked
// now. Reads the junction before the run's first item, which must hold
// current positions.
RubyRun findRubyRun(LayoutedLogicalLine& line, int i);

// The first item of the stretch of base items whose ruby joins item i's
// (the widest a run of item i can be), going back no further than a break.
int rubyStretchStart(const LayoutedLogicalLine& line, int i);

// Sets rubyWidenBefore and rubyWidenAfter of base item i while positions are
// computed; the junction before i holds current positions. cache keeps the
// run between the items of one run.
void computeRubyWidening(LayoutedLogicalLine& line, int i, RubyRun& cache);

// Greatest descent plus greatest ascent over the characters, each at least 0.
std::int32_t rubyHeight(const RubyText* ruby);

// Places the ruby of the run that starts at base item first, placed at
// (x, baseline y) on visual line lineNumber; returns the junction after the
// run.
int placeRuby(LayoutedLogicalLine& line, int first, std::int32_t x, std::int32_t y, std::int32_t lineNumber);

}  // namespace lumo::textlayout::detail
