#pragma once
// Watches the sizes requested from operator new on this thread while a probe
// lives, so a test can show that damaged counts in a record never turn into
// large allocations.

#include <cstddef>

namespace readmarkstest {

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const { return largest_; }

private:
    std::size_t largest_ = 0;
    std::size_t* previous_;
};

}  // namespace readmarkstest
