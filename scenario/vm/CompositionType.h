#pragma once
// Base of the three composite forms (array, tuple, record): values made of
// members, each at a byte offset with a type of its own.

#include <cstdint>
#include <vector>

#include "platform/i18n/MessageId.h"
#include "scenario/vm/Type.h"

namespace ystvm {

class CompositionType : public Type {
public:
    virtual std::uint32_t memberCount() const = 0;
    virtual std::uint32_t memberOffset(std::uint32_t index) const = 0;
    virtual const TypePtr& memberType(std::uint32_t index) const = 0;
    // Index of the member covering a byte offset of the value.
    virtual std::uint32_t memberIndexAt(std::uint32_t offset) const = 0;

protected:
    // Types nest as deep as a scenario or a saved game makes them, so equality
    // and destruction walk the nesting with a heap worklist instead of the
    // call stack.
    static bool structurallyEqual(const Type* a, const Type* b);
    static void releaseMemberType(TypePtr&& type) noexcept;
};

// Packed layout of an ordered member list, shared by tuples and records.
struct MemberLayout {
    std::vector<std::uint32_t> offsets;
    std::uint32_t alignment = 1;
    std::uint32_t size = 0;
    bool hasReferences = false;

    // Throws VMException when the value would not fit 32-bit sizes.
    static MemberLayout compute(const std::vector<const Type*>& members);
    // Last member whose offset is not above `offset`; the count at or past the end.
    std::uint32_t indexAt(std::uint32_t offset) const;
};

// Message of every type whose byte size does not fit 32 bits.
inline constexpr const char* kTypeTooLargeMessage = lumo::i18n::messageId("Type size too large.");

}  // namespace ystvm
