/*
 * Wraps an array target in a counted ValueRef, reads its length once, and builds element
 * references on demand from a copy of that target.
 */
#include "scenario/vm/ArrayAccessor.h"

#include <stdexcept>

namespace ystvm {

ArrayAccessor::ArrayAccessor(const RefTarget& target)
    : array_(target), length_(target.object ? getArrayLength(target) : 0) {}

ValueRef ArrayAccessor::at(std::uint32_t index) const {
    if (index >= length_) throw std::out_of_range("index out of range.");
    RefTarget element = array_.target();
    element.selectArrayElement(index);
    return ValueRef(element);
}

}  // namespace ystvm
