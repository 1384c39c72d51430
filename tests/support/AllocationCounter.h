#pragma once
// Watches the heap while one of these is alive, so that a test can tell that a
// refused size was refused before anything was allocated for it. Every
// allocation through operator new counts, from any thread (under the address
// sanitizer, malloc's too).

#include <cstddef>

namespace velmarin::test {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // The largest single request and the sum of all requests so far.
    std::size_t largest() const;
    std::size_t total() const;
};

}  // namespace velmarin::test
