#pragma once
// A source of progress that a wait mark's frames may follow instead of their
// own durations, such as the countdown of automatic clicking.

#include <cstdint>

namespace tov {

class TextWaitMarkProgress {
public:
    static constexpr std::int32_t kDone = 10000;

    virtual ~TextWaitMarkProgress() = default;
    // From 0 (just started) to kDone.
    virtual std::int32_t getProgress() = 0;
};

}  // namespace tov
