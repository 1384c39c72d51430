#pragma once
// The numbers of the jitter dissolves: a linear congruential generator,
// state = state * 214013 + 2531011 modulo 2^32 from 1, each number being
// bits 16 to 30 of the new state (0 to 32767). The process shares one
// generator that is never seeded, so a transition shows the same jitter on
// every run of the same scenario.

#include <cstdint>

namespace tov {

class JitterRandom {
public:
    explicit JitterRandom(std::uint32_t state = 1) : state_(state) {}

    static JitterRandom& shared();

    std::int32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & 0x7FFFu);
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};

}  // namespace tov
