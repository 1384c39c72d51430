#pragma once
// Walks a value for the object pointers it holds. The shape is shared by
// releasing an object's data, counting copied values and collecting the
// objects of a saved graph: skip every type whose values hold no references,
// descend into members, act on object and variable references.

#include <cstdint>
#include <cstring>

#include "scenario/vm/CompositionType.h"
#include "scenario/vm/LocalFirstStack.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

// Object pointer stored at a kind-6 or kind-7 value (the first word of both).
inline Object* loadObjectPointer(const std::uint8_t* at) {
    Object* object;
    std::memcpy(&object, at, sizeof object);
    return object;
}

inline void storeObjectPointer(std::uint8_t* at, Object* object) { std::memcpy(at, &object, sizeof object); }

// Calls visit(Object*) for every non-null object pointer held by the value of
// `type` at `offset` in `data`. Nesting is followed with a stack of its own, so a
// type nested arbitrarily deep cannot exhaust the call stack. A composite
// form that is not a CompositionType throws "Fatal: Unknown type.".
template <class Visit>
void forEachReferencedObject(const std::uint8_t* data, std::uint32_t offset, const Type* type, Visit&& visit) {
    struct Frame {
        const CompositionType* type;
        std::uint32_t base;
        std::uint32_t next;
    };
    LocalFirstStack<Frame, 16> stack;

    // Handles one value: acts on a primitive, queues a composite.
    auto enter = [&](std::uint32_t at, const Type* t) {
        if (!t || !t->hasReferences()) return;
        // No bytes, no pointers: an array of empty values may have billions
        // of elements and nothing to visit.
        if (t->size() == 0) return;
        if (t->form() == kFormPrimitive) {
            const auto* primitive = dynamic_cast<const PrimitiveType*>(t);
            if (!primitive) throw VMException("Fatal: Unknown type.");
            if (isReferenceKind(primitive->kind())) {
                if (Object* object = loadObjectPointer(data + at)) visit(object);
            }
            return;
        }
        const auto* composite = dynamic_cast<const CompositionType*>(t);
        if (!composite) throw VMException("Fatal: Unknown type.");
        stack.push(Frame{composite, at, 0});
    };

    enter(offset, type);
    while (!stack.empty()) {
        Frame& frame = stack.top();
        if (frame.next >= frame.type->memberCount()) {
            stack.pop();
            continue;
        }
        const std::uint32_t index = frame.next++;
        const CompositionType* composite = frame.type;
        const std::uint32_t base = frame.base;  // `frame` dangles once enter() grows the stack
        enter(base + composite->memberOffset(index), composite->memberType(index).get());
    }
}

// Releases every object the value refers to. The pointers are left in place:
// callers free or overwrite the data right after.
inline void releaseValueReferences(Object* object, std::uint32_t offset, const Type* type) {
    if (!object || !type || !type->hasReferences()) return;
    forEachReferencedObject(object->data(), offset, type, [](Object* referenced) { Object::release(referenced); });
}

// Adds a count to every object the value refers to: the twin of
// releaseValueReferences, for a value just copied bytewise.
inline void retainValueReferences(Object* object, std::uint32_t offset, const Type* type) {
    if (!object || !type || !type->hasReferences()) return;
    forEachReferencedObject(object->data(), offset, type, [](Object* referenced) { Object::addRef(referenced); });
}

}  // namespace ystvm
