#pragma once
// The process-wide nanosecond clock. It counts whole milliseconds of the
// monotonic clock, expressed in nanoseconds: the decoder steps again in the same
// pass while the millisecond reading has not moved, so finer resolution would
// change its pacing.

#include <cstdint>

namespace lumo::core {

std::uint64_t getCurrentTimeNs();

// A replacement time source for tests (nanoseconds); null restores the clock.
using TimeSource = std::uint64_t (*)();
void setTimeSource(TimeSource source);
// The replacement in place; null while the monotonic clock counts.
TimeSource getTimeSource();

}  // namespace lumo::core
