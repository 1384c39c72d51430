#pragma once
// Handlers of the immediate constants: each reads its operand and pushes one
// slot. The 32-bit and 64-bit forms are the same bytes whatever their
// signedness, so the unsigned opcodes share the signed handlers.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/ForcedInline.h"

namespace ystvm::op {

template <class Context>
YSTVM_FORCED_INLINE void pushI8(Context& ctx) { ctx.pushInt32(static_cast<std::int8_t>(ctx.readU8())); }

template <class Context>
YSTVM_FORCED_INLINE void pushI16(Context& ctx) { ctx.pushInt32(static_cast<std::int16_t>(ctx.readU16())); }

template <class Context>
YSTVM_FORCED_INLINE void pushI32(Context& ctx) { ctx.pushInt32(static_cast<std::int32_t>(ctx.readU32())); }

template <class Context>
YSTVM_FORCED_INLINE void pushI64(Context& ctx) { ctx.pushInt64(static_cast<std::int64_t>(ctx.readU64())); }

template <class Context>
YSTVM_FORCED_INLINE void pushU8(Context& ctx) { ctx.pushInt32(ctx.readU8()); }

template <class Context>
YSTVM_FORCED_INLINE void pushU16(Context& ctx) { ctx.pushInt32(ctx.readU16()); }

template <class Context>
YSTVM_FORCED_INLINE void pushF32(Context& ctx) { ctx.pushFloat(ctx.readF32()); }

template <class Context>
YSTVM_FORCED_INLINE void pushF64(Context& ctx) { ctx.pushDouble(ctx.readF64()); }

template <class Context>
YSTVM_FORCED_INLINE void pushCode(Context& ctx) { ctx.pushCodeAddress(ctx.readU32()); }

}  // namespace ystvm::op
