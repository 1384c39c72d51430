/*
 * A 32-bit Mersenne Twister (MT19937). seed fills the state with the standard initialisation
 * recurrence and marks it used up, so the first draw calls twist, which regenerates every word
 * before one word is tempered and returned. setState restores saved words and a read position, so
 * a sequence can resume partway through a block.
 */
#include "scenario/Mt19937.h"

namespace tov {

namespace {

constexpr std::uint32_t kShift = 397;
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;

// One twist step: the top bit of one word and the low 31 bits of the next are shifted right;
// kMatrix is xored in when the low bit is set, and the result is xored with the word kShift ahead.
std::uint32_t mix(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    const std::uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((lower & 1u) ? kMatrix : 0u);
}

}  // namespace

void Mt19937::seed(std::uint32_t value) {
    state_[0] = value;
    for (std::uint32_t i = 1; i < kStateWords; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    index_ = kStateWords;
}

void Mt19937::twist() {
    std::uint32_t i = 0;
    for (; i < kStateWords - kShift; ++i) state_[i] = mix(state_[i], state_[i + 1], state_[i + kShift]);
    // Past the split, the word kShift ahead wraps around to the start of the already-updated
    // state.
    for (; i < kStateWords - 1; ++i) state_[i] = mix(state_[i], state_[i + 1], state_[i + kShift - kStateWords]);
    state_[kStateWords - 1] = mix(state_[kStateWords - 1], state_[0], state_[kShift - 1]);
    index_ = 0;
}

std::uint32_t Mt19937::operator()() {
    if (index_ >= kStateWords) twist();
    std::uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

bool Mt19937::setState(const std::array<std::uint32_t, kStateWords>& words, std::uint32_t index) {
    // An index equal to kStateWords is accepted; the next draw twists first, as it does after
    // seed.
    if (index > kStateWords) return false;
    state_ = words;
    index_ = index;
    return true;
}

}  // namespace tov
