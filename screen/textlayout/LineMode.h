#pragma once
// The settings a logical line is laid out with: its line mode, its tab stops
// and its automatic indent. Lines share them by pointer; setting one gives the
// line a fresh copy, so a shared value never changes under another line.

#include <cstdint>
#include <vector>

namespace lumo::textlayout {

struct LineMode {
    // Start indent of the first visual line of a logical line.
    std::int32_t firstIndent = 0;
    // Start indent of every further visual line.
    std::int32_t indent = 0;
    std::int32_t endIndent = 0;
    // 0 justify every visual line but the last, 1 start, 2 end, 3 centre,
    // 4 justify every visual line; any other value leaves lines as broken.
    std::int32_t align = 0;
    std::int32_t extraBefore = 0;
    std::int32_t extraAfter = 0;
    // Between two visual lines of one logical line.
    std::int32_t lineGap = 0;
    // After a logical line, before the next one.
    std::int32_t paragraphGap = 0;

    friend bool operator==(const LineMode&, const LineMode&) = default;
};

// Stops measured from the start of the line's content (after the start
// indent), in ascending order.
struct TabSet {
    std::vector<std::int32_t> stops;
};

inline constexpr std::int32_t kAutoIndentNone = 0;
inline constexpr std::int32_t kAutoIndentAbsolute = 1;
inline constexpr std::int32_t kAutoIndentRelative = 2;

// What an indent marker (code kCodeIndentMarker) does.
struct AutoIndent {
    std::int32_t mode = kAutoIndentNone;
    // Absolute: the inline position; relative: added to the marker's position.
    std::int32_t amount = 0;
    // Added to the position at which later lines start.
    std::int32_t wrapOffset = 0;
};

}  // namespace lumo::textlayout
