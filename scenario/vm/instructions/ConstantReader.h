#pragma once
// Constant values in the code: the little-endian bytes of a value laid out by
// its type, members in order with nothing between them. That is the packed
// layout of the value itself, so a constant is copied in one piece once its
// type has been checked. Object and variable references cannot be constants.

#include <cstdint>

#include "platform/i18n/MessageId.h"
#include "scenario/vm/InstructionReader.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/Type.h"

namespace ystvm {

inline constexpr const char* kReferenceConstant =
    lumo::i18n::messageId("Cannot read a object reference from a instruction stream.");
inline constexpr const char* kUnknownPrimitive = lumo::i18n::messageId("Fatal: Unknown primitive type.");
inline constexpr const char* kUnknownType = lumo::i18n::messageId("Fatal: Unknown type.");

// Raises what reading a constant of `type` at the reader's position would
// raise (a reference member, an unknown type, too few bytes left), without
// reading anything; otherwise returns the constant's byte size. Callers check
// before they allocate, so no object is made for a constant that is not there.
std::uint32_t checkConstant(const InstructionReader& reader, const Type* type);

// Reads a constant of `type` into the object's data at `offset`.
void readConstant(InstructionReader& reader, Object* object, std::uint32_t offset, const Type* type);

}  // namespace ystvm
