#pragma once
// Breaking a layouted logical line into visual lines, and spreading each
// visual line's leftover or missing space over its junctions.
//
// Breaking is a greedy search per visual line: it finds the earliest legal
// break at or past the point where the text overflows, then tries earlier
// legal breaks, scoring each by how much the line would have to shrink or
// stretch, and stops as soon as the score stops improving.

#include <cstdint>

namespace lumo::textlayout::detail {

class LayoutedLogicalLine;

// Breaks the line in width w, its head starting at carry. When the line was
// last arranged with the same input, the visual lines before the first item
// added since are kept.
void arrangeLine(LayoutedLogicalLine& line, std::int32_t w, std::int32_t carry);

void clearBreaks(LayoutedLogicalLine& line);

// Sets the adjustments of visual line k for its alignment.
void justifyVisualLine(LayoutedLogicalLine& line, int k);

// Width visual line k takes up, indents included; 0 past the last one.
std::int32_t visualLineWidth(LayoutedLogicalLine& line, int k);

}  // namespace lumo::textlayout::detail
