#pragma once
// Handlers of the floating-point arithmetic: float slots computed in single
// precision, double slots in double precision, IEEE with rounding to nearest.
// Nothing fails here: a zero divisor gives an infinity or a NaN.

#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

inline void addF32(ExecutionContext& ctx) { binary<float>(ctx, [](float a, float b) { return a + b; }); }
inline void addF64(ExecutionContext& ctx) { binary<double>(ctx, [](double a, double b) { return a + b; }); }
inline void subF32(ExecutionContext& ctx) { binary<float>(ctx, [](float a, float b) { return a - b; }); }
inline void subF64(ExecutionContext& ctx) { binary<double>(ctx, [](double a, double b) { return a - b; }); }
inline void mulF32(ExecutionContext& ctx) { binary<float>(ctx, [](float a, float b) { return a * b; }); }
inline void mulF64(ExecutionContext& ctx) { binary<double>(ctx, [](double a, double b) { return a * b; }); }
inline void divF32(ExecutionContext& ctx) { binary<float>(ctx, [](float a, float b) { return a / b; }); }
inline void divF64(ExecutionContext& ctx) { binary<double>(ctx, [](double a, double b) { return a / b; }); }

}  // namespace ystvm::op
