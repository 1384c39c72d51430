#pragma once
// Handlers of the immediate constants: each reads its operand and pushes one
// slot. The 32-bit and 64-bit forms are the same bytes whatever their
// signedness, so the unsigned opcodes share the signed handlers.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace ystvm::op {

inline void pushI8(ExecutionContext& ctx) { ctx.pushInt32(static_cast<std::int8_t>(ctx.readU8())); }

inline void pushI16(ExecutionContext& ctx) { ctx.pushInt32(static_cast<std::int16_t>(ctx.readU16())); }

inline void pushI32(ExecutionContext& ctx) { ctx.pushInt32(static_cast<std::int32_t>(ctx.readU32())); }

inline void pushI64(ExecutionContext& ctx) { ctx.pushInt64(static_cast<std::int64_t>(ctx.readU64())); }

inline void pushU8(ExecutionContext& ctx) { ctx.pushInt32(ctx.readU8()); }

inline void pushU16(ExecutionContext& ctx) { ctx.pushInt32(ctx.readU16()); }

inline void pushF32(ExecutionContext& ctx) { ctx.pushFloat(ctx.readF32()); }

inline void pushF64(ExecutionContext& ctx) { ctx.pushDouble(ctx.readF64()); }

inline void pushCode(ExecutionContext& ctx) { ctx.pushCodeAddress(ctx.readU32()); }

}  // namespace ystvm::op
