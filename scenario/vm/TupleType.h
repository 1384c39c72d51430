/*
 * Declares the tuple form of composite type: ordered, unnamed members whose offsets, size,
 * alignment and reference flag all come from the MemberLayout computed at construction.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "scenario/vm/CompositionType.h"

namespace ystvm {

class TupleType final : public CompositionType {
public:
    // A null member throws std::invalid_argument; a size past 32 bits throws
    // VMException.
    explicit TupleType(std::vector<TypePtr> members);
    ~TupleType() override;

    std::int32_t form() const override { return kFormTuple; }
    std::uint32_t alignment() const override { return layout_.alignment; }
    std::uint32_t size() const override { return layout_.size; }
    // Two distinct tuple objects with equal members compare equal.
    bool equals(const Type* other) const override { return structurallyEqual(this, other); }
    bool hasReferences() const override { return layout_.hasReferences; }

    std::uint32_t memberCount() const override { return static_cast<std::uint32_t>(members_.size()); }
    std::uint32_t memberOffset(std::uint32_t index) const override;
    const TypePtr& memberType(std::uint32_t index) const override;
    // Maps a byte offset back to a member index through the layout.
    std::uint32_t memberIndexAt(std::uint32_t offset) const override { return layout_.indexAt(offset); }

private:
    std::vector<TypePtr> members_;
    MemberLayout layout_;
};

}  // namespace ystvm
