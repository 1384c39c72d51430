#pragma once
// Handlers of the stack and frame instructions. Defined here, inline, so that
// the run loop's dispatch compiles each one into its own case. The templates
// here and with the other frequent instructions are always inlined: one left
// out of line would take the run loop's register view by address, and the
// whole loop would keep it in memory.
//
// Slot indexes are computed in 32 bits and compared unsigned: an index below
// 0 wraps far past the stack and fails as out of range.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/ForcedInline.h"

namespace ystvm::op {

template <class Context>
YSTVM_FORCED_INLINE void dup(Context& ctx) { ctx.dupTop(); }

template <class Context>
YSTVM_FORCED_INLINE void swap(Context& ctx) { ctx.swapTop(); }

template <class Context>
YSTVM_FORCED_INLINE void pop(Context& ctx) { ctx.pop(); }

template <class Context>
YSTVM_FORCED_INLINE void popN(Context& ctx) { ctx.popN(ctx.readU8()); }

template <class Context>
YSTVM_FORCED_INLINE void pushZero(Context& ctx) { ctx.pushInt32(0); }

template <class Context>
YSTVM_FORCED_INLINE void pushZeros(Context& ctx) {
    for (std::uint32_t n = ctx.readU8(); n; --n) ctx.pushInt32(0);
}

template <class Context>
YSTVM_FORCED_INLINE void enterFrame(Context& ctx) { ctx.enterFrame(); }

template <class Context>
YSTVM_FORCED_INLINE void leaveFrame(Context& ctx) { ctx.leaveFrame(); }

template <class Context>
YSTVM_FORCED_INLINE std::uint32_t localIndex(Context& ctx) {
    const auto offset = static_cast<std::int8_t>(ctx.readU8());
    return static_cast<std::uint32_t>(ctx.frameBase()) + static_cast<std::uint32_t>(offset);
}

template <class Context>
YSTVM_FORCED_INLINE void loadLocal(Context& ctx) { ctx.pushCopyOf(localIndex(ctx)); }

template <class Context>
YSTVM_FORCED_INLINE void storeLocal(Context& ctx) {
    const std::uint32_t index = localIndex(ctx);
    ctx.copySlot(ctx.count() - 1, index);
    ctx.dropTop();
}

template <class Context>
YSTVM_FORCED_INLINE void pick(Context& ctx) {
    const std::uint32_t n = ctx.readU8();
    ctx.pushCopyOf(ctx.count() - 1 - n);
}

template <class Context>
YSTVM_FORCED_INLINE void put(Context& ctx) {
    const std::uint32_t n = ctx.readU8();
    ctx.copySlot(ctx.count() - 1, ctx.count() - 2 - n);
    ctx.dropTop();
}

template <class Context>
YSTVM_FORCED_INLINE void loadSlot(Context& ctx) {
    ctx.require(1);
    const Slot& top = ctx.fromTop(0);
    if (top.tag != kTagInt32) ctx.fail(kTypeMismatch);
    ctx.copySlot(static_cast<std::uint32_t>(top.i32), ctx.count() - 1);
}

template <class Context>
YSTVM_FORCED_INLINE void storeSlot(Context& ctx) {
    ctx.require(2);
    const Slot& index = ctx.fromTop(1);
    if (index.tag != kTagInt32) ctx.fail(kTypeMismatch);
    ctx.copySlot(ctx.count() - 1, static_cast<std::uint32_t>(index.i32));
    ctx.dropTop();
    ctx.dropTop();
}

template <class Context>
YSTVM_FORCED_INLINE void pushFrameBase(Context& ctx) { ctx.pushInt32(ctx.frameBase()); }

template <class Context>
YSTVM_FORCED_INLINE void pushDepth(Context& ctx) { ctx.pushInt32(static_cast<std::int32_t>(ctx.count())); }

}  // namespace ystvm::op
