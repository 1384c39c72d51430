#pragma once
// Handlers of the integer arithmetic and comparisons. They work on the slots
// in place: the result overwrites A and B is dropped. Integer arithmetic
// wraps, so it is done in unsigned types.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/ForcedInline.h"

namespace ystvm::op {

// The two int32 operands: B (the top) is checked before A.
template <class Context>
YSTVM_FORCED_INLINE void requireInt32Pair(Context& ctx) {
    ctx.require(2);
    if (ctx.fromTop(0).tag != kTagInt32 || ctx.fromTop(1).tag != kTagInt32) ctx.fail(kTypeMismatch);
}

// A becomes f(A, B) and B is dropped. B goes first: it holds no count, and
// dropped before A is written, its tag just checked need not be read again.
template <class Context, class F>
YSTVM_FORCED_INLINE void int32Pair(Context& ctx, F f) {
    requireInt32Pair(ctx);
    const std::int32_t result = f(ctx.fromTop(1).i32, ctx.fromTop(0).i32);
    ctx.dropTop();
    ctx.fromTop(0).i32 = result;
}

template <class Context>
YSTVM_FORCED_INLINE void addI32(Context& ctx) {
    int32Pair(ctx, [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    });
}

template <class Context>
YSTVM_FORCED_INLINE void subI32(Context& ctx) {
    int32Pair(ctx, [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    });
}

template <class Context>
YSTVM_FORCED_INLINE void ltI32(Context& ctx) {
    int32Pair(ctx, [](std::int32_t a, std::int32_t b) { return a < b ? 1 : 0; });
}

}  // namespace ystvm::op
