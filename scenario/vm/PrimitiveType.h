#pragma once

#include <cstdint>
#include <memory>

#include "scenario/vm/Type.h"

namespace ystvm {

class Object;

enum PrimitiveKind : std::int32_t {
    kKindInt8 = 0,  // also booleans and 8-bit string units
    kKindInt16 = 1,
    kKindInt32 = 2,
    kKindInt64 = 3,
    kKindFloat = 4,
    kKindDouble = 5,
    kKindObjectRef = 6,  // counted object pointer
    kKindValueRef = 7,   // counted object pointer, 32-bit offset, type pointer
    kKindCodePointer = 8,
};

// Packed sizes of the two reference kinds: native pointers, so they follow the
// build's pointer width. Nothing persisted depends on them; saved graphs write
// object indices and member paths instead.
inline constexpr std::uint32_t kObjectRefSize = sizeof(Object*);
inline constexpr std::uint32_t kValueRefOffsetAt = kObjectRefSize;
inline constexpr std::uint32_t kValueRefTypeAt = kValueRefOffsetAt + sizeof(std::uint32_t);
inline constexpr std::uint32_t kValueRefSize = kValueRefTypeAt + sizeof(const Type*);

// Size in bytes of a value of the kind; 0 for a kind outside 0 to 8.
std::uint32_t primitiveKindSize(std::int32_t kind);
inline bool isReferenceKind(std::int32_t kind) {
    return kind == kKindObjectRef || kind == kKindValueRef;
}

class PrimitiveType final : public Type {
public:
    // The kind is not checked: readers of untrusted type tables refuse bad kinds
    // before they get here, and a bad kind simply has size 0.
    explicit PrimitiveType(std::int32_t kind) : kind_(kind) {}

    std::int32_t form() const override { return kFormPrimitive; }
    std::uint32_t alignment() const override { return 1; }
    std::uint32_t size() const override { return primitiveKindSize(kind_); }
    bool equals(const Type* other) const override;
    bool hasReferences() const override { return isReferenceKind(kind_); }

    std::int32_t kind() const { return kind_; }

private:
    std::int32_t kind_;
};

}  // namespace ystvm
