#pragma once
// Handlers of the stack and frame instructions. Defined here, inline, so that
// the run loop's dispatch compiles each one into its own case.
//
// Slot indexes are computed in 32 bits and compared unsigned: an index below
// 0 wraps far past the stack and fails as out of range.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace ystvm::op {

inline void dup(ExecutionContext& ctx) { ctx.dupTop(); }

inline void swap(ExecutionContext& ctx) { ctx.swapTop(); }

inline void pop(ExecutionContext& ctx) { ctx.pop(); }

inline void popN(ExecutionContext& ctx) { ctx.popN(ctx.readU8()); }

inline void pushZero(ExecutionContext& ctx) { ctx.pushInt32(0); }

inline void pushZeros(ExecutionContext& ctx) {
    for (std::uint32_t n = ctx.readU8(); n; --n) ctx.pushInt32(0);
}

inline void enterFrame(ExecutionContext& ctx) { ctx.enterFrame(); }

inline void leaveFrame(ExecutionContext& ctx) { ctx.leaveFrame(); }

inline std::uint32_t localIndex(ExecutionContext& ctx) {
    const auto offset = static_cast<std::int8_t>(ctx.readU8());
    return static_cast<std::uint32_t>(ctx.frameBase()) + static_cast<std::uint32_t>(offset);
}

inline void loadLocal(ExecutionContext& ctx) { ctx.pushCopyOf(localIndex(ctx)); }

inline void storeLocal(ExecutionContext& ctx) {
    const std::uint32_t index = localIndex(ctx);
    ctx.copySlot(ctx.count() - 1, index);
    ctx.dropTop();
}

inline void pick(ExecutionContext& ctx) {
    const std::uint32_t n = ctx.readU8();
    ctx.pushCopyOf(ctx.count() - 1 - n);
}

inline void put(ExecutionContext& ctx) {
    const std::uint32_t n = ctx.readU8();
    ctx.copySlot(ctx.count() - 1, ctx.count() - 2 - n);
    ctx.dropTop();
}

inline void loadSlot(ExecutionContext& ctx) {
    ctx.require(1);
    const Slot& top = ctx.fromTop(0);
    if (top.tag != kTagInt32) raise(kTypeMismatch);
    ctx.copySlot(static_cast<std::uint32_t>(top.i32), ctx.count() - 1);
}

inline void storeSlot(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& index = ctx.fromTop(1);
    if (index.tag != kTagInt32) raise(kTypeMismatch);
    ctx.copySlot(ctx.count() - 1, static_cast<std::uint32_t>(index.i32));
    ctx.dropTop();
    ctx.dropTop();
}

inline void pushFrameBase(ExecutionContext& ctx) { ctx.pushInt32(ctx.frameBase()); }

inline void pushDepth(ExecutionContext& ctx) { ctx.pushInt32(static_cast<std::int32_t>(ctx.count())); }

}  // namespace ystvm::op
