#pragma once
// Whether a steady tone reached a recording of an audio device, at whatever
// pace the recording was made. A device that runs behind, or starts long
// before the tone, records silence before, between and after its pieces, so
// the check never averages over the whole recording: it looks at stretches of
// 2,048 frames (half a stretch apart) and asks for
// - stretches where the tone sounds at its level and nothing else does,
//   adding up to at least the time asked for, and
// - the tone's level (the median over them) in the stretches that hold any
//   sound at all, so that no other sound fills the rest.

#include <string>

#include "tests/support/ToneMeter.h"

namespace velmarin::test {

// Empty when the tone of frequency, at amplitude (1.0 full scale), came
// through for seconds; otherwise what was missing, with what was measured.
std::string whyToneNotHeard(const ToneMeter& meter, double frequency, double amplitude, double seconds);

}  // namespace velmarin::test
