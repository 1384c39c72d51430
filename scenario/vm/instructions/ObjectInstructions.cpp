/*
 * Pushes objects onto the machine's stack: constants read from the code after their type's
 * constant is checked, new objects of a type named in the code, a new object together with a
 * reference to its whole, and a copy of the top object. Each object made here hands its creating
 * count to the slot that holds it through pushOwned.
 */
#include "scenario/vm/instructions/ObjectInstructions.h"

#include <cstring>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/ValueWalk.h"
#include "scenario/vm/instructions/ConstantReader.h"

namespace ystvm::op {

namespace {

// The constant is checked before the object exists: a constant that is not
// in the code allocates nothing, however large its type.
void pushConstantOf(ExecutionContext& ctx, TypePtr type) {
    checkConstant(ctx.reader(), type.get());
    ObjectPtr object = Object::create(std::move(type));
    readConstant(ctx.reader(), object.get(), 0, object->type().get());
    pushOwned(ctx, std::move(object));
}

void pushArrayConstOf(ExecutionContext& ctx, std::uint32_t elementIndex, std::uint32_t count) {
    const TypePtr& element = ctx.typeAt(elementIndex);
    // A byte size past 32 bits fails here, before anything is allocated.
    pushConstantOf(ctx, makeArrayType(element, count));
}

}  // namespace

void pushConst(ExecutionContext& ctx) { pushConstantOf(ctx, ctx.typeAt(ctx.readU32())); }

void pushArrayConst(ExecutionContext& ctx) {
    const std::uint32_t element = ctx.readU32();
    // The operands come in this order in the code: the element type index, then the element count.
    const std::uint32_t count = ctx.readU32();
    pushArrayConstOf(ctx, element, count);
}

void pushArrayConstShort(ExecutionContext& ctx) {
    // The short form reads both operands as single bytes, so it reaches only type indices below
    // 256 and at most 255 elements.
    const std::uint32_t element = ctx.readU8();
    const std::uint32_t count = ctx.readU8();
    pushArrayConstOf(ctx, element, count);
}

void newObject(ExecutionContext& ctx) {
    pushOwned(ctx, Object::create(ctx.typeAt(ctx.readU32())));
}

void newRef(ExecutionContext& ctx) {
    ObjectPtr object = Object::create(ctx.typeAt(ctx.readU32()));
    // The target is taken before the pointer moves into its slot. The object is pushed first, then
    // a reference to it that adds a count of its own, so the object ends up below the reference.
    const RefTarget whole{object.get(), 0, object->type().get()};
    pushOwned(ctx, std::move(object));
    pushReference(ctx, whole);
}

void cloneObject(ExecutionContext& ctx) {
    ctx.require(1);
    Slot& top = ctx.fromTop(0);
    if (top.tag != kTagObject) raise(kTypeMismatch);
    Object* original = top.object;
    // A null object is left in its slot as it is.
    if (!original) return;
    ObjectPtr copy = Object::create(original->type());
    std::memcpy(copy->data(), original->data(), original->size());
    // The raw copy duplicates the values held inside the object. They are walked from offset 0
    // with the copy's type before the original is released.
    retainValueReferences(copy.get(), 0, copy->type().get());
    // The slot takes the copy's creating count, and only after that releases the count it held on
    // the original.
    top.object = copy.detach();
    Object::release(original);
}

}  // namespace ystvm::op
