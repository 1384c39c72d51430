#pragma once
// Indexed access to an array argument for native functions.

#include <cstdint>

#include "scenario/vm/ValueRef.h"

namespace ystvm {

class ArrayAccessor {
public:
    // Holds the target (one count); a null object has length 0, a non-array
    // type throws "Not composition type.".
    explicit ArrayAccessor(const RefTarget& target);

    std::uint32_t length() const { return length_; }
    // A reference to element `index`; an index not below the length throws
    // std::out_of_range.
    ValueRef at(std::uint32_t index) const;

private:
    ValueRef array_;
    std::uint32_t length_;
};

}  // namespace ystvm
