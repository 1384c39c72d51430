#pragma once
// The shapes shared by the computing instructions: operands of one tag taken
// from the top of the stack, checked before anything changes, and the result
// written over the lower operand in place. The C++ type of a value names its
// tag (int32, int64, float, double), so one handler per tag needs no switch.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace ystvm::op {

template <class T>
struct SlotValue;

template <>
struct SlotValue<std::int32_t> {
    static constexpr SlotTag kTag = kTagInt32;
    static std::int32_t get(const Slot& s) { return s.i32; }
};
template <>
struct SlotValue<std::int64_t> {
    static constexpr SlotTag kTag = kTagInt64;
    static std::int64_t get(const Slot& s) { return s.i64; }
};
template <>
struct SlotValue<float> {
    static constexpr SlotTag kTag = kTagFloat;
    static float get(const Slot& s) { return s.f32; }
};
template <>
struct SlotValue<double> {
    static constexpr SlotTag kTag = kTagDouble;
    static double get(const Slot& s) { return s.f64; }
};

// Overwrites a slot that holds no count (a number) with a number.
inline void setNumber(Slot& s, std::int32_t v) {
    s.tag = kTagInt32;
    s.i32 = v;
}
inline void setNumber(Slot& s, std::int64_t v) {
    s.tag = kTagInt64;
    s.i64 = v;
}
inline void setNumber(Slot& s, float v) {
    s.tag = kTagFloat;
    s.f32 = v;
}
inline void setNumber(Slot& s, double v) {
    s.tag = kTagDouble;
    s.f64 = v;
}

// A (below the top) and B (the top), both of T's tag: A becomes f(A, B), B is
// dropped. f may raise; the stack is unchanged then.
template <class T, class F>
inline void binary(ExecutionContext& ctx, F f) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    Slot& a = ctx.fromTop(1);
    if (b.tag != SlotValue<T>::kTag || a.tag != SlotValue<T>::kTag) raise(kTypeMismatch);
    setNumber(a, f(SlotValue<T>::get(a), SlotValue<T>::get(b)));
    ctx.dropTop();
}

// A of T's tag shifted by B, an int32 whatever A's width.
template <class T, class F>
inline void shift(ExecutionContext& ctx, F f) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    Slot& a = ctx.fromTop(1);
    if (b.tag != kTagInt32 || a.tag != SlotValue<T>::kTag) raise(kTypeMismatch);
    setNumber(a, f(SlotValue<T>::get(a), b.i32));
    ctx.dropTop();
}

// B of T's tag becomes f(B).
template <class T, class F>
inline void unary(ExecutionContext& ctx, F f) {
    ctx.require(1);
    Slot& b = ctx.fromTop(0);
    if (b.tag != SlotValue<T>::kTag) raise(kTypeMismatch);
    setNumber(b, f(SlotValue<T>::get(b)));
}

// Pushes an object whose count the caller hands over. The slot is made
// before the count moves into it, so a stack that cannot grow leaves the
// count with `object` and nothing leaks.
inline void pushOwned(ExecutionContext& ctx, ObjectPtr object) {
    ctx.pushInt32(0);
    Slot& top = ctx.fromTop(0);
    top.tag = kTagObject;
    top.object = object.detach();
}

// Pushes an object or a reference with a count added, in the same order.
inline void pushShared(ExecutionContext& ctx, Object* object) { pushOwned(ctx, ObjectPtr(object)); }
inline void pushReference(ExecutionContext& ctx, const RefTarget& target) {
    ctx.pushInt32(0);
    Object::addRef(target.object);
    Slot& top = ctx.fromTop(0);
    top.tag = kTagRef;
    top.ref = target;
}

// Boolean results of the machine.
inline std::int32_t truth(bool v) { return v ? 1 : 0; }

// A and B both tagged `tag` (object or reference): A becomes the int32
// f(A, B) and both counts they held are released.
template <SlotTag tag, class F>
inline void compareCounted(ExecutionContext& ctx, F f) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    Slot& a = ctx.fromTop(1);
    if (b.tag != tag || a.tag != tag) raise(kTypeMismatch);
    const std::int32_t result = truth(f(a, b));
    Object* held = a.countedObject();
    setNumber(a, result);
    ctx.dropTop();
    Object::release(held);
}

// B tagged `tag` (object or reference) becomes the int32 f(B); its count is released.
template <SlotTag tag, class F>
inline void testCounted(ExecutionContext& ctx, F f) {
    ctx.require(1);
    Slot& b = ctx.fromTop(0);
    if (b.tag != tag) raise(kTypeMismatch);
    const std::int32_t result = truth(f(b));
    Object* held = b.countedObject();
    setNumber(b, result);
    Object::release(held);
}

}  // namespace ystvm::op
