#pragma once
// The natives through which scenario expressions prepare, start, stop and
// query the sounds of the audio manager's channels. Each takes int32
// arguments below the call's own slot, the first deepest; the two with a
// result write it as an int32 into the slot below the first argument.

#include <memory>

namespace tov {

class AudioManager;
class NativeFunctionManager;

void initAudioFunctions(NativeFunctionManager& natives, const std::shared_ptr<AudioManager>& manager);

}  // namespace tov
