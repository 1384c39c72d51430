#pragma once

#include <cstdint>
#include <memory>

#include "scenario/vm/CompositionType.h"

namespace ystvm {

class ArrayType final : public CompositionType {
public:
    // A null element throws std::invalid_argument; an element size times count
    // that does not fit 32 bits throws VMException, before anything sized by it
    // can be allocated.
    ArrayType(TypePtr element, std::uint32_t count);
    ~ArrayType() override;

    std::int32_t form() const override { return kFormArray; }
    std::uint32_t alignment() const override { return alignment_; }
    std::uint32_t size() const override { return size_; }
    bool equals(const Type* other) const override { return structurallyEqual(this, other); }
    bool hasReferences() const override { return hasReferences_; }

    std::uint32_t memberCount() const override { return count_; }
    std::uint32_t memberOffset(std::uint32_t index) const override;
    const TypePtr& memberType(std::uint32_t index) const override;
    // Offset divided by the element size, without a bound check. With an
    // element size of 0 every element sits at offset 0, and as for tuples the
    // answer for an offset at or past the (empty) end is the count.
    std::uint32_t memberIndexAt(std::uint32_t offset) const override;

    const TypePtr& elementType() const { return element_; }

private:
    TypePtr element_;
    std::uint32_t count_;
    bool hasReferences_;
    // Taken from the element at construction, so that nested arrays answer
    // without descending their nesting.
    std::uint32_t elementSize_ = 0;
    std::uint32_t alignment_ = 1;
    std::uint32_t size_ = 0;
};

std::shared_ptr<const ArrayType> makeArrayType(TypePtr element, std::uint32_t count);

}  // namespace ystvm
