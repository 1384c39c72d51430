#pragma once
// The machine's integer and floating-point rules as plain functions, free of
// C++ undefined behaviour: wrapping arithmetic is done in unsigned types,
// division checks its divisor before dividing, shift counts are reduced before
// shifting, and float-to-integer conversions check the range before
// converting. The instruction handlers and the tests both use them.

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/i18n/MessageId.h"
#include "scenario/vm/VMException.h"

namespace ystvm::num {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

inline constexpr const char* kDivisionByZero = lumo::i18n::messageId("Division by zero.");
inline constexpr const char* kDivisionOverflow = lumo::i18n::messageId("Division overflow.");

template <class S>
using Unsigned = std::make_unsigned_t<S>;

template <class S>
constexpr S add(S a, S b) {
    return static_cast<S>(static_cast<Unsigned<S>>(a) + static_cast<Unsigned<S>>(b));
}

template <class S>
constexpr S sub(S a, S b) {
    return static_cast<S>(static_cast<Unsigned<S>>(a) - static_cast<Unsigned<S>>(b));
}

template <class S>
constexpr S mul(S a, S b) {
    return static_cast<S>(static_cast<Unsigned<S>>(a) * static_cast<Unsigned<S>>(b));
}

template <class S>
constexpr S neg(S a) {
    return static_cast<S>(Unsigned<S>{0} - static_cast<Unsigned<S>>(a));
}

// Signed division truncated toward zero, for divisors other than 0. The one
// overflowing pair, the minimum by -1, wraps to the minimum; its remainder is 0.
template <class S>
constexpr S quotient(S a, S b) {
    return b == -1 ? neg(a) : static_cast<S>(a / b);
}

template <class S>
constexpr S remainder(S a, S b) {
    return b == -1 ? S{0} : static_cast<S>(a % b);
}

// The 32-bit signed forms leave the minimum by -1 without a result, like a
// zero divisor; the 64-bit forms define it (see quotient).
inline void checkSigned32(std::int32_t a, std::int32_t b) {
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1) raise(kDivisionOverflow);
}

// Shifts of 32-bit values use the count's low 5 bits.
constexpr std::int32_t shl32(std::int32_t a, std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (count & 31));
}
constexpr std::int32_t sar32(std::int32_t a, std::int32_t count) { return a >> (count & 31); }
constexpr std::int32_t shr32(std::int32_t a, std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) >> (count & 31));
}

// Shifts of 64-bit values use the count's low 8 bits; 64 and more shift
// everything out.
constexpr std::int64_t shl64(std::int64_t a, std::int32_t count) {
    const unsigned n = static_cast<std::uint32_t>(count) & 0xFFu;
    return n < 64 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << n) : 0;
}
constexpr std::int64_t sar64(std::int64_t a, std::int32_t count) {
    const unsigned n = static_cast<std::uint32_t>(count) & 0xFFu;
    return n < 64 ? a >> n : (a < 0 ? -1 : 0);
}
constexpr std::int64_t shr64(std::int64_t a, std::int32_t count) {
    const unsigned n = static_cast<std::uint32_t>(count) & 0xFFu;
    return n < 64 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(a) >> n) : 0;
}

// Truncation toward zero; NaN and values whose truncation does not fit give
// the minimum (as the x86 conversion instructions do).
constexpr std::int32_t toInt32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
constexpr std::int64_t toInt64(double v) {
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Rounded twice, through the nearest double, as the machine defines it.
constexpr float int64ToFloat(std::int64_t v) { return static_cast<float>(static_cast<double>(v)); }

// Nearest float; beyond the largest float an infinity (IEEE conversion).
constexpr float narrow(double v) { return static_cast<float>(v); }

// The sign bit inverted, NaN included.
inline float negate(float v) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) ^ 0x80000000u); }
inline double negate(double v) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) ^ 0x8000000000000000u);
}

}  // namespace ystvm::num
