#include "scenario/vm/instructions/LoadStoreInstructions.h"

#include <cstring>

#include "scenario/vm/ValueWalk.h"

namespace ystvm::op {

namespace {

// Targets built by narrowing lie inside their object; one read back from
// damaged data might not, and must not reach memory.
void checkInside(const RefTarget& target, std::uint32_t size) {
    const std::uint32_t objectSize = target.object->size();
    if (target.offset > objectSize || objectSize - target.offset < size) raise("Reference out of object range.");
}

void copyValue(const RefTarget& to, const RefTarget& from) {
    if (to.object == from.object && to.offset == from.offset) return;
    const std::uint32_t size = to.type->size();
    checkInside(to, size);
    checkInside(from, size);
    // The copied value's objects gain their counts before the overwritten
    // value's objects lose theirs, so an object held by both survives.
    retainValueReferences(from.object, from.offset, from.type);
    releaseValueReferences(to.object, to.offset, to.type);
    std::memmove(to.object->data() + to.offset, from.object->data() + from.offset, size);
}

}  // namespace

void storeValue(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    const Slot& a = ctx.fromTop(1);
    if (b.tag != kTagRef || a.tag != kTagRef) raise(kTypeMismatch);
    const RefTarget& to = a.ref;
    const RefTarget& from = b.ref;
    if (to.object && from.object && to.type && from.type && to.type->equals(from.type)) copyValue(to, from);
    ctx.dropTop();
    ctx.dropTop();
}

}  // namespace ystvm::op
