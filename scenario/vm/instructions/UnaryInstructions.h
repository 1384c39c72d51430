#pragma once
// Handlers of the one-operand instructions: negation (integers wrap, so the
// minimum stays itself; floats flip the sign bit, so 0.0 gives -0.0 and a NaN
// changes sign), bitwise complement, and the truth tests. A float is zero
// when it equals 0.0: -0.0 is, a NaN is not.

#include <cstdint>

#include "scenario/vm/instructions/NumericRules.h"
#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

inline void negI32(ExecutionContext& ctx) { unary<std::int32_t>(ctx, num::neg<std::int32_t>); }
inline void negI64(ExecutionContext& ctx) { unary<std::int64_t>(ctx, num::neg<std::int64_t>); }
inline void negF32(ExecutionContext& ctx) { unary<float>(ctx, [](float v) { return num::negate(v); }); }
inline void negF64(ExecutionContext& ctx) { unary<double>(ctx, [](double v) { return num::negate(v); }); }

inline void notI32(ExecutionContext& ctx) { unary<std::int32_t>(ctx, [](std::int32_t v) { return ~v; }); }
inline void notI64(ExecutionContext& ctx) { unary<std::int64_t>(ctx, [](std::int64_t v) { return ~v; }); }

template <class T>
inline void isZero(ExecutionContext& ctx) {
    unary<T>(ctx, [](T v) { return truth(v == T{0}); });
}
template <class T>
inline void isNonZero(ExecutionContext& ctx) {
    unary<T>(ctx, [](T v) { return truth(!(v == T{0})); });
}

inline void isZeroI32(ExecutionContext& ctx) { isZero<std::int32_t>(ctx); }
inline void isZeroI64(ExecutionContext& ctx) { isZero<std::int64_t>(ctx); }
inline void isZeroF32(ExecutionContext& ctx) { isZero<float>(ctx); }
inline void isZeroF64(ExecutionContext& ctx) { isZero<double>(ctx); }
inline void isZeroObject(ExecutionContext& ctx) {
    testCounted<kTagObject>(ctx, [](const Slot& s) { return s.object == nullptr; });
}
inline void isZeroRef(ExecutionContext& ctx) {
    testCounted<kTagRef>(ctx, [](const Slot& s) { return s.ref.object == nullptr; });
}

inline void isNonZeroI32(ExecutionContext& ctx) { isNonZero<std::int32_t>(ctx); }
inline void isNonZeroI64(ExecutionContext& ctx) { isNonZero<std::int64_t>(ctx); }
inline void isNonZeroF32(ExecutionContext& ctx) { isNonZero<float>(ctx); }
inline void isNonZeroF64(ExecutionContext& ctx) { isNonZero<double>(ctx); }
inline void isNonZeroObject(ExecutionContext& ctx) {
    testCounted<kTagObject>(ctx, [](const Slot& s) { return s.object != nullptr; });
}
inline void isNonZeroRef(ExecutionContext& ctx) {
    testCounted<kTagRef>(ctx, [](const Slot& s) { return s.ref.object != nullptr; });
}

}  // namespace ystvm::op
