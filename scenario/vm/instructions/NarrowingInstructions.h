#pragma once
// Handlers that make and narrow variable references: a reference to a whole
// object, to a tuple member, to a record member named in the code, and the
// flag store through a record member. REF_PRESET, REF_MEMBER and REF_ELEMENT
// are with the reference basics.

#include <cstdint>

#include "scenario/vm/ReferenceInstructions.h"
#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

// B, an object, becomes a reference to the whole of it, keeping its count; a
// null object gives a reference with a null object and type.
inline void refObject(ExecutionContext& ctx) {
    ctx.require(1);
    Slot& top = ctx.fromTop(0);
    if (top.tag != kTagObject) raise(kTypeMismatch);
    Object* object = top.object;
    top.tag = kTagRef;
    top.ref = RefTarget{object, 0, object ? object->type().get() : nullptr};
}

inline void refItem(ExecutionContext& ctx) { narrowReference<&RefTarget::selectTupleMember>(ctx); }

inline Slot& topReference(ExecutionContext& ctx) {
    ctx.require(1);
    Slot& top = ctx.fromTop(0);
    if (top.tag != kTagRef) raise(kTypeMismatch);
    return top;
}

inline void refMemberAt(ExecutionContext& ctx) {
    const std::uint32_t index = ctx.readU8();
    topReference(ctx).ref.selectRecordMember(index);
}

// Sets an int8 record member to 1 and leaves the reference on the stack.
inline void setMemberFlag(ExecutionContext& ctx) {
    const std::uint32_t index = ctx.readU8();
    RefTarget member = topReference(ctx).ref;
    member.selectRecordMember(index);
    member.int8Ptr().store(1);
}

}  // namespace ystvm::op
