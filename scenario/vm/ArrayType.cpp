/*
 * Defines fixed-length array types of one element type. Size, alignment and whether the array
 * holds references come from the element, and member lookups map an index to an offset and an
 * offset back to an index.
 */
#include "scenario/vm/ArrayType.h"

#include <stdexcept>
#include <utility>

#include "scenario/vm/VMException.h"

namespace ystvm {

ArrayType::ArrayType(TypePtr element, std::uint32_t count)
    : element_(std::move(element)), count_(count), hasReferences_(false) {
    if (!element_) throw std::invalid_argument("Invalid argument in ArrayType constructor.");
    elementSize_ = element_->size();
    // Computed in 64 bits so overflow is caught: 0x10000 elements of 0x10000 bytes give
    // 0x100000000 bytes and throw.
    const std::uint64_t bytes = std::uint64_t{elementSize_} * count_;
    if (bytes > 0xFFFFFFFFu) throw VMException(kTypeTooLargeMessage);
    size_ = static_cast<std::uint32_t>(bytes);
    alignment_ = element_->alignment();
    hasReferences_ = element_->hasReferences();
}

ArrayType::~ArrayType() { releaseMemberType(std::move(element_)); }

std::uint32_t ArrayType::memberOffset(std::uint32_t index) const {
    if (index >= count_) throw VMException("Array index out of range.");
    // Cannot overflow, since index is below count_ and count_ times elementSize_ fits in 32 bits.
    return index * elementSize_;
}

const TypePtr& ArrayType::memberType(std::uint32_t index) const {
    if (index >= count_) throw VMException("Array index out of range.");
    return element_;
}

std::uint32_t ArrayType::memberIndexAt(std::uint32_t offset) const {
    // Zero-size elements have no position, so every offset maps to count_, one past the last
    // index.
    if (elementSize_ == 0) return count_;
    return offset / elementSize_;
}

std::shared_ptr<const ArrayType> makeArrayType(TypePtr element, std::uint32_t count) {
    return std::make_shared<const ArrayType>(std::move(element), count);
}

}  // namespace ystvm
