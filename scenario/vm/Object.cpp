#include "scenario/vm/Object.h"

#include <cstring>
#include <new>

#include "scenario/vm/LocalFirstStack.h"
#include "scenario/vm/ValueWalk.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

// Objects whose count reached 0 while an outer destruction is releasing its
// data; most destructions free a handful.
using PendingDestroys = LocalFirstStack<Object*, 32>;

// The queue of the destruction running on this thread; null when none runs.
// Queuing instead of recursing keeps the call stack flat for chains of any
// length.
thread_local PendingDestroys* pendingDestroys = nullptr;

}  // namespace

ObjectPtr Object::create(TypePtr type) {
    if (!type) throw VMException("Null type pointer.");
    const std::uint32_t size = type->size();
    void* block = ::operator new(sizeof(Object) + size);
    auto* object = new (block) Object(std::move(type), size);
    std::memset(object->data(), 0, size);
    return ObjectPtr::adopt(object);
}

void Object::destroy(Object* object) noexcept {
    if (pendingDestroys) {
        try {
            pendingDestroys->push(object);
            return;
        } catch (...) {
            // No memory to queue it: release it here, recursing once.
        }
        destroyNow(object);
        return;
    }
    PendingDestroys pending;
    pendingDestroys = &pending;
    destroyNow(object);
    while (!pending.empty()) destroyNow(pending.pop());
    pendingDestroys = nullptr;
}

void Object::destroyNow(Object* object) noexcept {
    releaseValueReferences(object, 0, object->type_.get());
    object->~Object();
    ::operator delete(static_cast<void*>(object));
}

}  // namespace ystvm
