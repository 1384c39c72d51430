#pragma once

// A stack whose first N entries live inside it and only deeper ones on the
// heap: the value walks and the destruction queue run for every object
// destroyed or copied and mostly hold a few entries, where a heap block each
// would cost more than the work itself.

#include <cstddef>
#include <vector>

namespace ystvm {

template <class T, std::size_t N>
class LocalFirstStack {
public:
    // Throws std::bad_alloc when the heap part cannot grow.
    void push(const T& entry) {
        if (count_ < N)
            local_[count_] = entry;
        else
            more_.push_back(entry);
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    // Valid until the next push or pop.
    T& top() { return count_ <= N ? local_[count_ - 1] : more_.back(); }
    T pop() {
        T entry = top();
        if (count_ > N) more_.pop_back();
        --count_;
        return entry;
    }

private:
    T local_[N];
    std::vector<T> more_;
    std::size_t count_ = 0;
};

}  // namespace ystvm
