#pragma once
// Handlers of jumps, calls, native calls and HALT. A target is applied by
// setting the reader's position, which clamps it to the end of the code, so a
// target out of the code fails at the next fetch. Relative offsets count from
// the position after the offset and wrap modulo 2^32.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace ystvm::op {

inline std::uint32_t readRelativeTarget(ExecutionContext& ctx) {
    const std::uint32_t offset = ctx.readU32();
    return ctx.reader().position() + offset;
}

inline void jump(ExecutionContext& ctx) { ctx.reader().setPosition(ctx.readU32()); }

inline void jumpRel(ExecutionContext& ctx) { ctx.reader().setPosition(readRelativeTarget(ctx)); }

// Also RETURN: the return address is a code address like any other.
inline void jumpIndirect(ExecutionContext& ctx) { ctx.reader().setPosition(ctx.popCodeAddress()); }

inline void jumpIf(ExecutionContext& ctx) {
    const std::uint32_t target = ctx.readU32();
    if (ctx.popInt32() != 0) ctx.reader().setPosition(target);
}

inline void jumpIfRel(ExecutionContext& ctx) {
    const std::uint32_t target = readRelativeTarget(ctx);
    if (ctx.popInt32() != 0) ctx.reader().setPosition(target);
}

inline void jumpIfIndirect(ExecutionContext& ctx) {
    const std::uint32_t target = ctx.popCodeAddress();
    if (ctx.popInt32() != 0) ctx.reader().setPosition(target);
}

inline void callTo(ExecutionContext& ctx, std::uint32_t target) {
    ctx.pushCodeAddress(ctx.reader().position());
    ctx.reader().setPosition(target);
}

inline void call(ExecutionContext& ctx) { callTo(ctx, ctx.readU32()); }

inline void callRel(ExecutionContext& ctx) { callTo(ctx, readRelativeTarget(ctx)); }

inline void callIndirect(ExecutionContext& ctx) { callTo(ctx, ctx.popCodeAddress()); }

inline void pushCodeRel(ExecutionContext& ctx) { ctx.pushCodeAddress(readRelativeTarget(ctx)); }

// Calls through an entry of a preset array of {int64 entry, int64 data}
// records; the invoker checks both words before anything is called.
void callNative(ExecutionContext& ctx);

inline void halt(ExecutionContext& ctx) { ctx.halt(); }

// Every opcode number without an instruction.
void invalidOpcode(ExecutionContext& ctx);

}  // namespace ystvm::op
