/*
 * Decides how a saved primitive value maps onto the kind the current scenario declares and, for
 * numeric kinds, carries the value across while checking that it survives. primitiveConversion
 * classifies the pair first. convertNumber then handles kinds 0 to 5: integers travel as int64 and
 * floating values as double, and the result is written in the current width. Every refusing path
 * throws before the final store, so the destination is written only on success.
 */
#include "scenario/vm/PrimitiveConversion.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

// Shared by the table and by every lossy numeric case, so all of them report the same message.
[[noreturn]] void conversionFails() { throw VMException("Conversion fails."); }

// Kinds 0 to 3; float and double are 4 and 5.
bool isInteger(std::int32_t kind) { return kind >= kKindInt8 && kind <= kKindInt64; }

template <class T>
T load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void store(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Sign-extends the saved width into int64. Any non-integer kind falls to the 8-byte default, so
// callers pass only kinds 0 to 3.
std::int64_t loadInteger(std::int32_t kind, const std::uint8_t* at) {
    switch (kind) {
    case kKindInt8: return load<std::int8_t>(at);
    case kKindInt16: return load<std::int16_t>(at);
    case kKindInt32: return load<std::int32_t>(at);
    default: return load<std::int64_t>(at);
    }
}

// The narrowing casts keep only the low bytes, which is why both callers check fitsInteger or
// truncateExactly first.
void storeInteger(std::int32_t kind, std::uint8_t* at, std::int64_t value) {
    switch (kind) {
    case kKindInt8: store(at, static_cast<std::int8_t>(value)); break;
    case kKindInt16: store(at, static_cast<std::int16_t>(value)); break;
    case kKindInt32: store(at, static_cast<std::int32_t>(value)); break;
    default: store(at, value); break;
    }
}

// Kind 3, and anything else, accepts every int64. Example: 200 fails for kind 0, whose maximum is
// 127, but fits kind 1.
bool fitsInteger(std::int32_t kind, std::int64_t value) {
    switch (kind) {
    case kKindInt8: return value >= INT8_MIN && value <= INT8_MAX;
    case kKindInt16: return value >= INT16_MIN && value <= INT16_MAX;
    case kKindInt32: return value >= INT32_MIN && value <= INT32_MAX;
    default: return true;
    }
}

// Truncates toward zero; fails for a fraction, NaN or a value outside the kind.
std::int64_t truncateExactly(std::int32_t kind, double value) {
    // Example: 3.5 truncates to 3.0, which differs, so it fails; -2.0 passes as -2. Infinity
    // truncates to itself, so it is refused only by the range test below.
    const double t = std::trunc(value);
    if (!(t == value)) conversionFails();  // a fraction, or NaN
    // 2^63 is exact in double; every double below it converts without overflow.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) conversionFails();
    const auto integer = static_cast<std::int64_t>(t);
    // Example: 300.0 going into kind 0 passes both tests above and fails here.
    if (!fitsInteger(kind, integer)) conversionFails();
    return integer;
}

}  // namespace

// Kinds 0 to 5 are numeric, and any pair of them converts; kinds 6 to 8 convert only into
// themselves. Example: saved 2 into current 5 gives kNumber, while saved 6 into current 7 throws.
PrimitiveConversion primitiveConversion(std::int32_t savedKind, std::int32_t currentKind) {
    if (savedKind < 0 || savedKind > kKindCodePointer || currentKind < 0 || currentKind > kKindCodePointer)
        throw VMException("Fatal: Unknown primitive type.");
    const bool savedNumeric = savedKind <= kKindDouble;
    const bool currentNumeric = currentKind <= kKindDouble;
    if (savedNumeric && currentNumeric) return PrimitiveConversion::kNumber;
    // A numeric kind paired with a non-numeric one also throws here, since the two kinds differ.
    if (savedKind != currentKind) conversionFails();
    switch (savedKind) {
    case kKindObjectRef: return PrimitiveConversion::kObject;
    case kKindValueRef: return PrimitiveConversion::kReference;
    // Only kind 8 can reach this point, because the numeric kinds returned above and the two kinds
    // are equal.
    default: return PrimitiveConversion::kCode;
    }
}

void convertNumber(std::int32_t savedKind, const std::uint8_t* saved, std::int32_t currentKind,
                   std::uint8_t* current) {
    if (savedKind == currentKind) {  // stored as read, NaN included
        // The width comes from primitiveKindSize, which is 1 to 8 bytes for these kinds.
        std::memcpy(current, saved, primitiveKindSize(savedKind));
        return;
    }
    // Integer source: widened to int64, which holds every integer kind exactly.
    if (isInteger(savedKind)) {
        const std::int64_t value = loadInteger(savedKind, saved);
        if (isInteger(currentKind)) {
            // Example: an int16 holding 300 fails going into int8 and is stored as 300 going into
            // int32.
            if (!fitsInteger(currentKind, value)) conversionFails();
            storeInteger(currentKind, current, value);
        } else if (currentKind == kKindFloat) {
            // Through double, as the 64-bit integers need; exact for the others.
            store(current, static_cast<float>(static_cast<double>(value)));
        } else {
            store(current, static_cast<double>(value));
        }
        return;
    }
    // Floating source: float widens to double exactly, so one path serves both source kinds.
    const double value = savedKind == kKindFloat ? static_cast<double>(load<float>(saved)) : load<double>(saved);
    if (isInteger(currentKind)) {
        storeInteger(currentKind, current, truncateExactly(currentKind, value));
    } else if (currentKind == kKindDouble) {
        // Float widens to double exactly, so only NaN is refused.
        if (std::isnan(value)) conversionFails();
        store(current, value);
    } else {
        // Out of the float range the cast is undefined; such values fail anyway.
        if (std::isnan(value) || (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()))
            conversionFails();
        // Infinity passes the range test and narrows to infinity, which then compares equal.
        const auto narrowed = static_cast<float>(value);
        // This refuses values that need more precision than float: 0.1 as a double narrows to a
        // float that differs and fails, while 0.5 passes.
        if (static_cast<double>(narrowed) != value) conversionFails();
        store(current, narrowed);
    }
}

}  // namespace ystvm
