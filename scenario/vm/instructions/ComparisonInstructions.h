/*
 * Defines the comparison opcodes as thin wrappers. Numeric ones instantiate one relation template
 * per operand type, pass a lambda over two values to binary<T>, and turn the bool into a number
 * with truth. Object and reference ones pass a whole-slot predicate to compareCounted, with the
 * slot tag as a template argument. The not-equal object and reference forms negate the equal
 * predicate rather than define a second one.
 */
#pragma once
// Handlers of the comparisons. Integers compare signed; floats and doubles as
// IEEE values (a NaN makes every relation but inequality false); objects by
// identity; references by object, offset and structurally equal type. The
// result replaces A as int32 1 or 0.

#include <cstdint>

#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

template <class T>
inline void equal(ExecutionContext& ctx) {
    binary<T>(ctx, [](T a, T b) { return truth(a == b); });
}
template <class T>
inline void notEqual(ExecutionContext& ctx) {
    // Example: neF64 of NaN and NaN gives 1 while eqF64 of the same pair gives 0.
    binary<T>(ctx, [](T a, T b) { return truth(a != b); });
}
template <class T>
inline void less(ExecutionContext& ctx) {
    binary<T>(ctx, [](T a, T b) { return truth(a < b); });
}
template <class T>
inline void greater(ExecutionContext& ctx) {
    binary<T>(ctx, [](T a, T b) { return truth(a > b); });
}
template <class T>
inline void lessOrEqual(ExecutionContext& ctx) {
    binary<T>(ctx, [](T a, T b) { return truth(a <= b); });
}
template <class T>
inline void greaterOrEqual(ExecutionContext& ctx) {
    binary<T>(ctx, [](T a, T b) { return truth(a >= b); });
}

// Identity only: two distinct objects with equal contents compare unequal, and two null objects
// compare equal.
inline bool sameObject(const Slot& a, const Slot& b) { return a.object == b.object; }

// Any two references without an object are equal, whatever their offsets.
inline bool sameReference(const Slot& a, const Slot& b) {
    const RefTarget& x = a.ref;
    const RefTarget& y = b.ref;
    // A null-object reference never equals one that has an object, since the pointer test below
    // then fails.
    if (!x.object && !y.object) return true;
    // Both types must be non-null before equals is called, so two references to the same object
    // and offset compare unequal when either lacks a type.
    return x.object == y.object && x.offset == y.offset && x.type && y.type && x.type->equals(y.type);
}

inline void eqI32(ExecutionContext& ctx) { equal<std::int32_t>(ctx); }
inline void eqI64(ExecutionContext& ctx) { equal<std::int64_t>(ctx); }
inline void eqF32(ExecutionContext& ctx) { equal<float>(ctx); }
inline void eqF64(ExecutionContext& ctx) { equal<double>(ctx); }
inline void eqObject(ExecutionContext& ctx) { compareCounted<kTagObject>(ctx, sameObject); }
inline void eqRef(ExecutionContext& ctx) { compareCounted<kTagRef>(ctx, sameReference); }

inline void neI32(ExecutionContext& ctx) { notEqual<std::int32_t>(ctx); }
inline void neI64(ExecutionContext& ctx) { notEqual<std::int64_t>(ctx); }
inline void neF32(ExecutionContext& ctx) { notEqual<float>(ctx); }
inline void neF64(ExecutionContext& ctx) { notEqual<double>(ctx); }
inline void neObject(ExecutionContext& ctx) {
    // Negating the equal predicate keeps its null rule: two null objects give 0 here.
    compareCounted<kTagObject>(ctx, [](const Slot& a, const Slot& b) { return !sameObject(a, b); });
}
inline void neRef(ExecutionContext& ctx) {
    // Likewise, two references without objects give 0 here, whatever their offsets.
    compareCounted<kTagRef>(ctx, [](const Slot& a, const Slot& b) { return !sameReference(a, b); });
}

// LT_I32 is with the control instructions' arithmetic.
inline void ltI64(ExecutionContext& ctx) { less<std::int64_t>(ctx); }
inline void ltF32(ExecutionContext& ctx) { less<float>(ctx); }
inline void ltF64(ExecutionContext& ctx) { less<double>(ctx); }

inline void gtI32(ExecutionContext& ctx) { greater<std::int32_t>(ctx); }
inline void gtI64(ExecutionContext& ctx) { greater<std::int64_t>(ctx); }
inline void gtF32(ExecutionContext& ctx) { greater<float>(ctx); }
inline void gtF64(ExecutionContext& ctx) { greater<double>(ctx); }

inline void leI32(ExecutionContext& ctx) { lessOrEqual<std::int32_t>(ctx); }
inline void leI64(ExecutionContext& ctx) { lessOrEqual<std::int64_t>(ctx); }
inline void leF32(ExecutionContext& ctx) { lessOrEqual<float>(ctx); }
inline void leF64(ExecutionContext& ctx) { lessOrEqual<double>(ctx); }

// geF32 is not the negation of ltF32: with a NaN operand, both give 0.
inline void geI32(ExecutionContext& ctx) { greaterOrEqual<std::int32_t>(ctx); }
inline void geI64(ExecutionContext& ctx) { greaterOrEqual<std::int64_t>(ctx); }
inline void geF32(ExecutionContext& ctx) { greaterOrEqual<float>(ctx); }
inline void geF64(ExecutionContext& ctx) { greaterOrEqual<double>(ctx); }

}  // namespace ystvm::op
