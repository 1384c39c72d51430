#pragma once
// Measures the memory a piece of work holds from operator new. The test
// program replaces the global operator new and delete to count live bytes;
// a meter reports the highest count seen since it was made, above the count
// at that moment.

#include <cstddef>

namespace velmarin::test {

class AllocationMeter {
public:
    AllocationMeter();
    std::size_t peakBytes() const;

private:
    std::size_t base_;
};

}  // namespace velmarin::test
