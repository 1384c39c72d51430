#pragma once
// Handlers of the two-operand integer instructions: arithmetic wrapping
// modulo 2^32 or 2^64, division and remainder (signed, unsigned and the SAFE_
// forms that give 0 for a zero divisor), bit operations and shifts. The U32
// and U64 forms take the bits of int32 and int64 slots as unsigned.
//
// A zero divisor outside the SAFE_ forms, and the 32-bit signed forms with
// -2147483648 by -1, have no result: they raise VMException, which ends the
// evaluation like any other fault.

#include <cstdint>

#include "scenario/vm/instructions/NumericRules.h"
#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

using I32 = std::int32_t;
using I64 = std::int64_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;

// ADD_I32 and SUB_I32 are with the control instructions' arithmetic.
inline void addI64(ExecutionContext& ctx) { binary<I64>(ctx, num::add<I64>); }
inline void subI64(ExecutionContext& ctx) { binary<I64>(ctx, num::sub<I64>); }
inline void mulI32(ExecutionContext& ctx) { binary<I32>(ctx, num::mul<I32>); }
inline void mulI64(ExecutionContext& ctx) { binary<I64>(ctx, num::mul<I64>); }

template <class S>
inline S checkedQuotient(S a, S b) {
    if (b == 0) raise(num::kDivisionByZero);
    if constexpr (sizeof(S) == 4) num::checkSigned32(a, b);
    return num::quotient(a, b);
}

template <class S>
inline S checkedRemainder(S a, S b) {
    if (b == 0) raise(num::kDivisionByZero);
    if constexpr (sizeof(S) == 4) num::checkSigned32(a, b);
    return num::remainder(a, b);
}

template <class S>
inline S unsignedQuotient(S a, S b) {
    if (b == 0) raise(num::kDivisionByZero);
    return static_cast<S>(static_cast<num::Unsigned<S>>(a) / static_cast<num::Unsigned<S>>(b));
}

template <class S>
inline S unsignedRemainder(S a, S b) {
    if (b == 0) raise(num::kDivisionByZero);
    return static_cast<S>(static_cast<num::Unsigned<S>>(a) % static_cast<num::Unsigned<S>>(b));
}

// A zero divisor gives 0; everything else as the checked form.
template <class S, S (*divide)(S, S)>
inline S orZero(S a, S b) {
    return b == 0 ? S{0} : divide(a, b);
}

inline void divI32(ExecutionContext& ctx) { binary<I32>(ctx, checkedQuotient<I32>); }
inline void divI64(ExecutionContext& ctx) { binary<I64>(ctx, checkedQuotient<I64>); }
inline void divU32(ExecutionContext& ctx) { binary<I32>(ctx, unsignedQuotient<I32>); }
inline void divU64(ExecutionContext& ctx) { binary<I64>(ctx, unsignedQuotient<I64>); }
inline void modI32(ExecutionContext& ctx) { binary<I32>(ctx, checkedRemainder<I32>); }
inline void modI64(ExecutionContext& ctx) { binary<I64>(ctx, checkedRemainder<I64>); }
inline void modU32(ExecutionContext& ctx) { binary<I32>(ctx, unsignedRemainder<I32>); }
inline void modU64(ExecutionContext& ctx) { binary<I64>(ctx, unsignedRemainder<I64>); }

inline void safeDivI32(ExecutionContext& ctx) { binary<I32>(ctx, orZero<I32, checkedQuotient<I32>>); }
inline void safeDivI64(ExecutionContext& ctx) { binary<I64>(ctx, orZero<I64, checkedQuotient<I64>>); }
inline void safeDivU32(ExecutionContext& ctx) { binary<I32>(ctx, orZero<I32, unsignedQuotient<I32>>); }
inline void safeDivU64(ExecutionContext& ctx) { binary<I64>(ctx, orZero<I64, unsignedQuotient<I64>>); }
inline void safeModI32(ExecutionContext& ctx) { binary<I32>(ctx, orZero<I32, checkedRemainder<I32>>); }
inline void safeModI64(ExecutionContext& ctx) { binary<I64>(ctx, orZero<I64, checkedRemainder<I64>>); }
inline void safeModU32(ExecutionContext& ctx) { binary<I32>(ctx, orZero<I32, unsignedRemainder<I32>>); }
inline void safeModU64(ExecutionContext& ctx) { binary<I64>(ctx, orZero<I64, unsignedRemainder<I64>>); }

inline void andI32(ExecutionContext& ctx) { binary<I32>(ctx, [](I32 a, I32 b) { return a & b; }); }
inline void andI64(ExecutionContext& ctx) { binary<I64>(ctx, [](I64 a, I64 b) { return a & b; }); }
inline void orI32(ExecutionContext& ctx) { binary<I32>(ctx, [](I32 a, I32 b) { return a | b; }); }
inline void orI64(ExecutionContext& ctx) { binary<I64>(ctx, [](I64 a, I64 b) { return a | b; }); }
inline void xorI32(ExecutionContext& ctx) { binary<I32>(ctx, [](I32 a, I32 b) { return a ^ b; }); }
inline void xorI64(ExecutionContext& ctx) { binary<I64>(ctx, [](I64 a, I64 b) { return a ^ b; }); }

inline void shlI32(ExecutionContext& ctx) { shift<I32>(ctx, num::shl32); }
inline void shlI64(ExecutionContext& ctx) { shift<I64>(ctx, num::shl64); }
inline void shrI32(ExecutionContext& ctx) { shift<I32>(ctx, num::sar32); }
inline void shrI64(ExecutionContext& ctx) { shift<I64>(ctx, num::sar64); }
inline void shrU32(ExecutionContext& ctx) { shift<I32>(ctx, num::shr32); }
inline void shrU64(ExecutionContext& ctx) { shift<I64>(ctx, num::shr64); }

}  // namespace ystvm::op
