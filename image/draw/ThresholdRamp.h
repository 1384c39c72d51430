#pragma once
// The ramp of the rule-image transitions: a table that maps a value to low up
// to the lower threshold, to high from the upper threshold on, and linearly
// between them.

#include <cstdint>

namespace tov::imagefilter {

// table[i] = low for i <= t0, low + (i - t0) * (high - low) / (t1 - t0)
// (truncating toward zero) for t0 < i < t1, high for i >= t1; each entry keeps
// the low 8 bits of its value. Thresholds may lie anywhere, also outside the
// table.
void fillThresholdRamp(std::uint8_t* table, std::int32_t length, std::int32_t low, std::int32_t high, std::int32_t t0,
                       std::int32_t t1);

}  // namespace tov::imagefilter
