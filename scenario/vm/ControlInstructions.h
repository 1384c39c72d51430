#pragma once
// Handlers of jumps, calls, native calls and HALT. A target is applied by
// setting the reader's position, which clamps it to the end of the code, so a
// target out of the code fails at the next fetch. Relative offsets count from
// the position after the offset and wrap modulo 2^32.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/ForcedInline.h"

namespace ystvm::op {

template <class Context>
YSTVM_FORCED_INLINE std::uint32_t readRelativeTarget(Context& ctx) {
    const std::uint32_t offset = ctx.readU32();
    return ctx.reader().position() + offset;
}

template <class Context>
YSTVM_FORCED_INLINE void jump(Context& ctx) { ctx.reader().setPosition(ctx.readU32()); }

template <class Context>
YSTVM_FORCED_INLINE void jumpRel(Context& ctx) { ctx.reader().setPosition(readRelativeTarget(ctx)); }

// Also RETURN: the return address is a code address like any other.
template <class Context>
YSTVM_FORCED_INLINE void jumpIndirect(Context& ctx) { ctx.reader().setPosition(ctx.popCodeAddress()); }

template <class Context>
YSTVM_FORCED_INLINE void jumpIf(Context& ctx) {
    const std::uint32_t target = ctx.readU32();
    if (ctx.popInt32() != 0) ctx.reader().setPosition(target);
}

template <class Context>
YSTVM_FORCED_INLINE void jumpIfRel(Context& ctx) {
    const std::uint32_t target = readRelativeTarget(ctx);
    if (ctx.popInt32() != 0) ctx.reader().setPosition(target);
}

template <class Context>
YSTVM_FORCED_INLINE void jumpIfIndirect(Context& ctx) {
    const std::uint32_t target = ctx.popCodeAddress();
    if (ctx.popInt32() != 0) ctx.reader().setPosition(target);
}

template <class Context>
YSTVM_FORCED_INLINE void callTo(Context& ctx, std::uint32_t target) {
    ctx.pushCodeAddress(ctx.reader().position());
    ctx.reader().setPosition(target);
}

template <class Context>
YSTVM_FORCED_INLINE void call(Context& ctx) { callTo(ctx, ctx.readU32()); }

template <class Context>
YSTVM_FORCED_INLINE void callRel(Context& ctx) { callTo(ctx, readRelativeTarget(ctx)); }

template <class Context>
YSTVM_FORCED_INLINE void callIndirect(Context& ctx) { callTo(ctx, ctx.popCodeAddress()); }

template <class Context>
YSTVM_FORCED_INLINE void pushCodeRel(Context& ctx) { ctx.pushCodeAddress(readRelativeTarget(ctx)); }

// Calls through an entry of a preset array of {int64 entry, int64 data}
// records; the invoker checks both words before anything is called.
void callNative(ExecutionContext& ctx);

template <class Context>
YSTVM_FORCED_INLINE void halt(Context& ctx) { ctx.halt(); }

// Every opcode number without an instruction.
void invalidOpcode(ExecutionContext& ctx);

}  // namespace ystvm::op
