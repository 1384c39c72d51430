#pragma once
// The operand lists of the commands that set wait-mark settings, shared by
// the executors that keep their own settings (click wait, choices).

#include <cstdint>

#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace tov {

class CodeReader;

// Frame length before a command names one.
inline constexpr std::int32_t kDefaultWaitMarkFrameMs = 500;

// Key 0 sets the length of the frames that follow, each key 1 adds a frame
// of that image id; the frames replace the old ones.
void readWaitMarkFrames(CodeReader& reader, TextWaitMarkSettings& settings);
// Key 0 the form (0 a fixed point, 1 after the text; any other form changes
// nothing), keys 1 to 6 x, y, row choice, place choice, cross and along
// offsets. Row and place choices out of range keep their defaults.
void readWaitMarkPlacement(CodeReader& reader, TextWaitMarkSettings& settings);

}  // namespace tov
