#include "scenario/vm/Object.h"

#include <cstring>
#include <new>
#include <vector>

#include "scenario/vm/ValueWalk.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

// Objects whose count reached 0 while an outer destruction is releasing its
// data. The first few wait in a local array, the rest on the heap: most
// destructions free a handful of objects, and a heap block for each would
// cost more than freeing them.
class PendingDestroys {
public:
    // Throws std::bad_alloc when the heap part cannot grow.
    void push(Object* object) {
        if (count_ < kLocal)
            local_[count_] = object;
        else
            more_.push_back(object);
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    Object* pop() {
        --count_;
        if (count_ < kLocal) return local_[count_];
        Object* object = more_.back();
        more_.pop_back();
        return object;
    }

private:
    static constexpr std::size_t kLocal = 32;
    Object* local_[kLocal];
    std::vector<Object*> more_;
    std::size_t count_ = 0;
};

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
