#pragma once
// Steps a decoder the way its timer task would, without a main loop.

#include "scenario/decoder/Decoder.h"
#include "scenario/decoder/DecoderTimer.h"

namespace velmarin::test {

// Runs slices while the timer holds a wake-up, at most maxSlices of them, so
// the decoder goes on until it waits for something or stops.
inline void drainDecoder(tov::Decoder& decoder, tov::DecoderTimer& timer, int maxSlices = 1000) {
    for (int i = 0; i < maxSlices && timer.pending; ++i) {
        timer.pending = nullptr;
        decoder.runSlice();
    }
}

}  // namespace velmarin::test
