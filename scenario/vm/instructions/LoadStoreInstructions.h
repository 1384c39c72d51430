#pragma once
// Handlers that load the primitive a reference designates onto the stack and
// store a slot's value through a reference. The typed access of the reference
// checks the object, the primitive form and the kind before any byte moves.
// A load replaces the reference (its count released once the value is taken);
// a store pops the value and the reference.

#include <cstdint>

#include "scenario/vm/instructions/NarrowingInstructions.h"
#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

// B, a reference, is replaced by what read(target, B) writes into it.
template <class Read>
inline void load(ExecutionContext& ctx, Read read) {
    Slot& top = topReference(ctx);
    Object* held = top.ref.object;
    read(RefTarget(top.ref), top);
    Object::release(held);
}

inline void loadI8(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) { setNumber(s, std::int32_t{t.int8Ptr().load()}); });
}
inline void loadU8(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) {
        setNumber(s, std::int32_t{static_cast<std::uint8_t>(t.int8Ptr().load())});
    });
}
inline void loadI16(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) { setNumber(s, std::int32_t{t.int16Ptr().load()}); });
}
inline void loadU16(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) {
        setNumber(s, std::int32_t{static_cast<std::uint16_t>(t.int16Ptr().load())});
    });
}
// Also LOAD_U32: the same bits.
inline void loadI32(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) { setNumber(s, t.int32Ptr().load()); });
}
// Also LOAD_U64.
inline void loadI64(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) { setNumber(s, t.int64Ptr().load()); });
}
inline void loadF32(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) { setNumber(s, t.floatPtr().load()); });
}
inline void loadF64(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) { setNumber(s, t.doublePtr().load()); });
}
inline void loadObject(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) {
        Object* object = t.objectPtr().get();
        Object::addRef(object);
        s.tag = kTagObject;
        s.object = object;
    });
}
inline void loadRef(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) {
        const RefTarget stored = t.valueRefPtr().get();
        Object::addRef(stored.object);
        s.tag = kTagRef;
        s.ref = stored;
    });
}
inline void loadCode(ExecutionContext& ctx) {
    load(ctx, [](const RefTarget& t, Slot& s) {
        const std::uint32_t code = t.codePointerPtr().load();
        s.tag = kTagCode;
        s.code = code;
    });
}

// A, a reference, receives B (tagged `tag`) through write(target, B); both are popped.
template <SlotTag tag, class Write>
inline void store(ExecutionContext& ctx, Write write) {
    ctx.require(2);
    const Slot& value = ctx.fromTop(0);
    const Slot& reference = ctx.fromTop(1);
    if (value.tag != tag || reference.tag != kTagRef) raise(kTypeMismatch);
    write(reference.ref, value);
    ctx.dropTop();
    ctx.dropTop();
}

inline void storeI8(ExecutionContext& ctx) {
    store<kTagInt32>(ctx, [](const RefTarget& t, const Slot& v) {
        t.int8Ptr().store(static_cast<std::int8_t>(static_cast<std::uint8_t>(v.i32)));
    });
}
inline void storeI16(ExecutionContext& ctx) {
    store<kTagInt32>(ctx, [](const RefTarget& t, const Slot& v) {
        t.int16Ptr().store(static_cast<std::int16_t>(static_cast<std::uint16_t>(v.i32)));
    });
}
inline void storeI32(ExecutionContext& ctx) {
    store<kTagInt32>(ctx, [](const RefTarget& t, const Slot& v) { t.int32Ptr().store(v.i32); });
}
// STORE_I64 is with the reference basics.
inline void storeF32(ExecutionContext& ctx) {
    store<kTagFloat>(ctx, [](const RefTarget& t, const Slot& v) { t.floatPtr().store(v.f32); });
}
inline void storeF64(ExecutionContext& ctx) {
    store<kTagDouble>(ctx, [](const RefTarget& t, const Slot& v) { t.doublePtr().store(v.f64); });
}
inline void storeObject(ExecutionContext& ctx) {
    store<kTagObject>(ctx, [](const RefTarget& t, const Slot& v) { t.objectPtr().store(v.object); });
}
inline void storeRef(ExecutionContext& ctx) {
    store<kTagRef>(ctx, [](const RefTarget& t, const Slot& v) { t.valueRefPtr().store(v.ref); });
}
inline void storeCode(ExecutionContext& ctx) {
    store<kTagCode>(ctx, [](const RefTarget& t, const Slot& v) { t.codePointerPtr().store(v.code); });
}

// Copies the whole value at B over the value at A when both designate values
// of equal types in live objects; otherwise writes nothing. Pops both.
void storeValue(ExecutionContext& ctx);

}  // namespace ystvm::op
