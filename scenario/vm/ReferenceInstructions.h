#pragma once
// Handlers that build variable references and store through them.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace ystvm::op {

inline void refPreset(ExecutionContext& ctx) {
    Object* preset = ctx.preset(ctx.readU8());
    if (!preset) raise(kNullObjectReference);
    ctx.pushRef(RefTarget{preset, 0, preset->type().get()});
}

// A (a reference) narrowed by B (an int32 index, taken unsigned); B is popped.
template <void (RefTarget::*select)(std::uint32_t)>
inline void narrowReference(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& index = ctx.fromTop(0);
    Slot& reference = ctx.fromTop(1);
    if (index.tag != kTagInt32 || reference.tag != kTagRef) raise(kTypeMismatch);
    // Narrowing leaves the target as it was when it fails.
    (reference.ref.*select)(static_cast<std::uint32_t>(index.i32));
    ctx.dropTop();
}

inline void refMember(ExecutionContext& ctx) { narrowReference<&RefTarget::selectRecordMember>(ctx); }

inline void refElement(ExecutionContext& ctx) { narrowReference<&RefTarget::selectArrayElement>(ctx); }

inline void storeI64(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& value = ctx.fromTop(0);
    const Slot& reference = ctx.fromTop(1);
    if (value.tag != kTagInt64 || reference.tag != kTagRef) raise(kTypeMismatch);
    reference.ref.int64Ptr().store(value.i64);
    ctx.dropTop();
    ctx.dropTop();
}

}  // namespace ystvm::op
