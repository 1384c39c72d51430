#pragma once
// Handlers of the integer arithmetic and comparisons. They work on the slots
// in place: the result overwrites A and B is dropped. Integer arithmetic
// wraps, so it is done in unsigned types.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace ystvm::op {

// The two int32 operands: B (the top) is checked before A.
inline void requireInt32Pair(ExecutionContext& ctx) {
    ctx.require(2);
    if (ctx.fromTop(0).tag != kTagInt32 || ctx.fromTop(1).tag != kTagInt32) raise(kTypeMismatch);
}

inline void addI32(ExecutionContext& ctx) {
    requireInt32Pair(ctx);
    Slot& a = ctx.fromTop(1);
    a.i32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.i32) + static_cast<std::uint32_t>(ctx.fromTop(0).i32));
    ctx.dropTop();
}

inline void subI32(ExecutionContext& ctx) {
    requireInt32Pair(ctx);
    Slot& a = ctx.fromTop(1);
    a.i32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.i32) - static_cast<std::uint32_t>(ctx.fromTop(0).i32));
    ctx.dropTop();
}

inline void ltI32(ExecutionContext& ctx) {
    requireInt32Pair(ctx);
    Slot& a = ctx.fromTop(1);
    a.i32 = a.i32 < ctx.fromTop(0).i32 ? 1 : 0;
    ctx.dropTop();
}

}  // namespace ystvm::op
