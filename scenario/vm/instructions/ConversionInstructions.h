#pragma once
// Handlers of the conversions between the four number tags. Float-to-integer
// conversions truncate toward zero and give the minimum of the target for NaN
// and for values out of its range; I64_TO_F32 rounds through the nearest
// double, as the machine defines it.

#include <cstdint>

#include "scenario/vm/instructions/NumericRules.h"
#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

inline void i64ToI32(ExecutionContext& ctx) {
    unary<std::int64_t>(ctx, [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); });
}
inline void f32ToI32(ExecutionContext& ctx) { unary<float>(ctx, [](float v) { return num::toInt32(v); }); }
inline void f64ToI32(ExecutionContext& ctx) { unary<double>(ctx, [](double v) { return num::toInt32(v); }); }

inline void i32ToI64(ExecutionContext& ctx) {
    unary<std::int32_t>(ctx, [](std::int32_t v) { return static_cast<std::int64_t>(v); });
}
inline void f32ToI64(ExecutionContext& ctx) { unary<float>(ctx, [](float v) { return num::toInt64(v); }); }
inline void f64ToI64(ExecutionContext& ctx) { unary<double>(ctx, [](double v) { return num::toInt64(v); }); }

inline void i32ToF32(ExecutionContext& ctx) {
    unary<std::int32_t>(ctx, [](std::int32_t v) { return static_cast<float>(v); });
}
inline void i64ToF32(ExecutionContext& ctx) { unary<std::int64_t>(ctx, num::int64ToFloat); }
inline void f64ToF32(ExecutionContext& ctx) { unary<double>(ctx, num::narrow); }

inline void i32ToF64(ExecutionContext& ctx) {
    unary<std::int32_t>(ctx, [](std::int32_t v) { return static_cast<double>(v); });
}
inline void i64ToF64(ExecutionContext& ctx) {
    unary<std::int64_t>(ctx, [](std::int64_t v) { return static_cast<double>(v); });
}
inline void f32ToF64(ExecutionContext& ctx) {
    unary<float>(ctx, [](float v) { return static_cast<double>(v); });
}

}  // namespace ystvm::op
