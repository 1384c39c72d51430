#include "scenario/vm/ArrayType.h"

#include <stdexcept>
#include <utility>

#include "scenario/vm/VMException.h"

namespace ystvm {

ArrayType::ArrayType(TypePtr element, std::uint32_t count)
    : element_(std::move(element)), count_(count), hasReferences_(false) {
    if (!element_) throw std::invalid_argument("Invalid argument in ArrayType constructor.");
    const std::uint64_t bytes = std::uint64_t{element_->size()} * count_;
    if (bytes > 0xFFFFFFFFu) throw VMException(kTypeTooLargeMessage);
    hasReferences_ = element_->hasReferences();
}

ArrayType::~ArrayType() { releaseMemberType(std::move(element_)); }

std::uint32_t ArrayType::memberOffset(std::uint32_t index) const {
    if (index >= count_) throw VMException("Array index out of range.");
    return index * element_->size();
}

const TypePtr& ArrayType::memberType(std::uint32_t index) const {
    if (index >= count_) throw VMException("Array index out of range.");
    return element_;
}

std::uint32_t ArrayType::memberIndexAt(std::uint32_t offset) const {
    const std::uint32_t elementSize = element_->size();
    if (elementSize == 0) return count_;
    return offset / elementSize;
}

std::shared_ptr<const ArrayType> makeArrayType(TypePtr element, std::uint32_t count) {
    return std::make_shared<const ArrayType>(std::move(element), count);
}

}  // namespace ystvm
