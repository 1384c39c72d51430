/*
 * Gives each primitive kind its packed size and compares primitive types by kind alone.
 */
#include "scenario/vm/PrimitiveType.h"

namespace ystvm {

Type::~Type() = default;

std::uint32_t primitiveKindSize(std::int32_t kind) {
    switch (kind) {
    case kKindInt8: return 1;
    case kKindInt16: return 2;
    case kKindInt32: return 4;
    case kKindInt64: return 8;
    case kKindFloat: return 4;
    case kKindDouble: return 8;
    case kKindObjectRef: return kObjectRefSize;
    case kKindValueRef: return kValueRefSize;
    case kKindCodePointer: return 4;
    default: return 0;
    }
}

// Identity is checked first. After that, only another primitive of the same kind is equal; the
// form check spares the cast for every other type.
bool PrimitiveType::equals(const Type* other) const {
    if (other == this) return true;
    if (!other || other->form() != kFormPrimitive) return false;
    const auto* primitive = dynamic_cast<const PrimitiveType*>(other);
    return primitive && primitive->kind_ == kind_;
}

}  // namespace ystvm
