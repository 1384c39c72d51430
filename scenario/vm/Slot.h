#pragma once
// One entry of the machine's value stack. Slots are plain records moved
// bytewise; whoever writes, copies or drops a slot does the counting (see
// ExecutionContext). The tags are not the primitive kinds of the type system.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "scenario/vm/RefTarget.h"

namespace ystvm {

enum SlotTag : std::int32_t {
    kTagInt32 = 0,  // also the machine's boolean
    kTagInt64 = 1,
    kTagFloat = 2,
    kTagDouble = 3,
    kTagObject = 4,  // counted, may be null
    kTagRef = 5,     // counted object, offset, uncounted type
    kTagCode = 6,    // byte position in the code buffer
};

struct Slot {
    std::int32_t tag;
    union {
        std::int32_t i32;
        std::int64_t i64;
        float f32;
        double f64;
        Object* object;
        RefTarget ref;
        std::uint32_t code;
    };

    static Slot int32(std::int32_t v) {
        Slot s;
        s.tag = kTagInt32;
        s.i32 = v;
        return s;
    }
    static Slot int64(std::int64_t v) {
        Slot s;
        s.tag = kTagInt64;
        s.i64 = v;
        return s;
    }
    static Slot float32(float v) {
        Slot s;
        s.tag = kTagFloat;
        s.f32 = v;
        return s;
    }
    static Slot float64(double v) {
        Slot s;
        s.tag = kTagDouble;
        s.f64 = v;
        return s;
    }
    // These two build the record only; the count is added when it is pushed or assigned.
    static Slot objectRef(Object* v) {
        Slot s;
        s.tag = kTagObject;
        s.object = v;
        return s;
    }
    static Slot reference(const RefTarget& v) {
        Slot s;
        s.tag = kTagRef;
        s.ref = v;
        return s;
    }
    static Slot codeAddress(std::uint32_t v) {
        Slot s;
        s.tag = kTagCode;
        s.code = v;
        return s;
    }

    // The object whose count this slot holds, or null.
    Object* countedObject() const {
        // Both tags keep the object pointer in the first word of the value.
        static_assert(offsetof(RefTarget, object) == 0);
        return static_cast<std::uint32_t>(tag - kTagObject) <= 1u ? object : nullptr;
    }
};

static_assert(std::is_trivially_copyable_v<Slot>);

// Copies the tag and the value, each with the width it is written with. A
// whole-record copy reads 16 bytes at a time, and such a read of a slot just
// written by narrower stores cannot be served from the store buffer: in a
// loop that pushes and copies every instruction, that stall dominated.
inline void copySlotValue(Slot& to, const Slot& from) {
    const std::int32_t tag = from.tag;
    to.tag = tag;
    switch (tag) {
    case kTagInt64:
    case kTagDouble:
    case kTagObject:
        to.i64 = from.i64;
        break;
    case kTagRef:
        to.ref.object = from.ref.object;
        to.ref.offset = from.ref.offset;
        to.ref.type = from.ref.type;
        break;
    default:  // int32, float, code address, and what no valid slot holds
        to.i32 = from.i32;
        break;
    }
}

}  // namespace ystvm
