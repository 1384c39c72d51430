#pragma once
// Handlers of the arithmetic on code addresses: an int32 offset added modulo
// 2^32, and equality. LOAD_CODE and STORE_CODE are with the loads and stores.

#include <cstdint>

#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

inline void addCode(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    Slot& a = ctx.fromTop(1);
    if (b.tag != kTagInt32 || a.tag != kTagCode) raise(kTypeMismatch);
    a.code += static_cast<std::uint32_t>(b.i32);
    ctx.dropTop();
}

template <class Relation>
inline void compareCode(ExecutionContext& ctx, Relation relation) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    Slot& a = ctx.fromTop(1);
    if (b.tag != kTagCode || a.tag != kTagCode) raise(kTypeMismatch);
    setNumber(a, truth(relation(a.code, b.code)));
    ctx.dropTop();
}

inline void eqCode(ExecutionContext& ctx) {
    compareCode(ctx, [](std::uint32_t a, std::uint32_t b) { return a == b; });
}
inline void neCode(ExecutionContext& ctx) {
    compareCode(ctx, [](std::uint32_t a, std::uint32_t b) { return a != b; });
}

}  // namespace ystvm::op
