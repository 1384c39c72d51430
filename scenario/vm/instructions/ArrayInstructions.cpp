/*
 * Implements the array opcodes on the evaluation stack, plus the raw element comparison that
 * COMPARE_ARRAY dispatches to. Each handler checks slot tags first and resolves array types
 * through arrayTypeOf, which raises when the object is no array. A result is always a fresh object
 * of a newly made array type: raw bytes are copied into it, and then the object references those
 * bytes duplicate are retained. Two-operand handlers write their result into the lower slot A and
 * pop B, so the stack shrinks by one. The old A object is released only after the slot no longer
 * holds it.
 */
#include "scenario/vm/instructions/ArrayInstructions.h"

#include <cstring>
#include <limits>

#include "platform/i18n/MessageId.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/ValueWalk.h"
#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm {

namespace {

constexpr const char* kNotArray = lumo::i18n::messageId("Operand is not a array type.");
constexpr const char* kInvalidNewCount = lumo::i18n::messageId("Invalid newcount range.");

// Raises unless the type both reports array form and casts to ArrayType, so callers never get null
// back; the object itself must be non-null, which every caller checks first.
const ArrayType* arrayTypeOf(const Object* object) {
    const Type* type = object->type().get();
    const auto* array = type->form() == kFormArray ? dynamic_cast<const ArrayType*>(type) : nullptr;
    if (!array) raise(kNotArray);
    return array;
}

// A null array type stands for a null object and counts as empty, which lets concatenation and
// comparison treat null as a zero-length array.
std::uint32_t countOf(const ArrayType* array) { return array ? array->memberCount() : 0; }

// The kind of an array's primitive elements.
std::int32_t elementKind(const ArrayType* array) {
    const Type* element = array->elementType().get();
    const auto* primitive = element->form() == kFormPrimitive ? dynamic_cast<const PrimitiveType*>(element) : nullptr;
    if (!primitive) raise("Element of array is not a primitive type.");
    return primitive->kind();
}

// Replaces A, an object slot, with `result` and pops B.
void replaceLowerWith(ExecutionContext& ctx, ObjectPtr result) {
    // The slot takes the new object before the old one is released, and the release waits until B
    // is popped, so A never holds a released pointer while the stack changes.
    Slot& a = ctx.fromTop(1);
    Object* old = a.object;
    a.object = result.detach();
    ctx.dropTop();
    Object::release(old);
}

// Elements are read with memcpy because packed data need not be aligned for T. Example: int8
// arrays {1, 2} and {1, 2, 3} match on both common elements, so the count test returns -1.
template <class T>
std::int32_t compareElements(const std::uint8_t* a, std::uint32_t countA, const std::uint8_t* b,
                             std::uint32_t countB) {
    const std::uint32_t common = countA < countB ? countA : countB;
    for (std::uint32_t i = 0; i < common; ++i) {
        T x, y;
        std::memcpy(&x, a + std::size_t{i} * sizeof(T), sizeof x);
        std::memcpy(&y, b + std::size_t{i} * sizeof(T), sizeof y);
        if (x < y) return -1;
        if (y < x) return 1;
    }
    return countA < countB ? -1 : countA > countB ? 1 : 0;
}

}  // namespace

// Any kind without a case raises instead of comparing bytes.
std::int32_t compareArrays(std::int32_t kind, const std::uint8_t* a, std::uint32_t countA, const std::uint8_t* b,
                           std::uint32_t countB) {
    switch (kind) {
    case kKindInt8: return compareElements<std::int8_t>(a, countA, b, countB);
    case kKindInt16: return compareElements<std::int16_t>(a, countA, b, countB);
    case kKindInt32: return compareElements<std::int32_t>(a, countA, b, countB);
    case kKindInt64: return compareElements<std::int64_t>(a, countA, b, countB);
    case kKindFloat: return compareElements<float>(a, countA, b, countB);
    case kKindDouble: return compareElements<double>(a, countA, b, countB);
    default: raise("Uncomparable primitive type.");
    }
}

namespace op {

// The element type index comes from the instruction stream before the stack is checked; the count
// slot on top turns in place into the new object, so stack depth is unchanged.
void newArray(ExecutionContext& ctx) {
    const std::uint32_t elementIndex = ctx.readU32();
    ctx.require(1);
    Slot& top = ctx.fromTop(0);
    if (top.tag != kTagInt32) raise(kTypeMismatch);
    const TypePtr& element = ctx.typeAt(elementIndex);
    // A negative count would be a count of billions taken unsigned; it fails
    // like RESIZE_ARRAY's. A byte size past 32 bits fails in the type.
    if (top.i32 < 0) raise(kInvalidNewCount);
    ObjectPtr array = Object::create(makeArrayType(element, static_cast<std::uint32_t>(top.i32)));
    top.tag = kTagObject;
    top.object = array.detach();
}

void concatArrays(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    const Slot& a = ctx.fromTop(1);
    if (b.tag != kTagObject || a.tag != kTagObject) raise(kTypeMismatch);
    Object* first = a.object;
    Object* second = b.object;
    // When both are null, popping B leaves A's null as the result and no object is made.
    if (!first && !second) {
        ctx.dropTop();
        return;
    }
    const ArrayType* firstType = first ? arrayTypeOf(first) : nullptr;
    const ArrayType* secondType = second ? arrayTypeOf(second) : nullptr;
    // Pointer identity is tried first; only distinct element type objects go through structural
    // equals.
    if (firstType && secondType && firstType->elementType() != secondType->elementType() &&
        !firstType->elementType()->equals(secondType->elementType().get())) {
        raise("Element type mismatched.");
    }
    const TypePtr& element = firstType ? firstType->elementType() : secondType->elementType();
    // Two counts that do not add up within 32 bits cannot be one array.
    const std::uint64_t count = std::uint64_t{countOf(firstType)} + countOf(secondType);
    if (count > std::numeric_limits<std::uint32_t>::max()) raise(kTypeTooLargeMessage);

    ObjectPtr result = Object::create(makeArrayType(element, static_cast<std::uint32_t>(count)));
    const std::uint32_t firstSize = first ? first->size() : 0;
    // First's bytes go at offset 0 and second's directly after them, matching the packed layout of
    // the combined type.
    if (first) std::memcpy(result->data(), first->data(), firstSize);
    if (second) std::memcpy(result->data() + firstSize, second->data(), second->size());
    // The memcpy duplicated any object references without counting them, so retaining over the
    // whole result type adds those counts.
    retainValueReferences(result.get(), 0, result->type().get());
    replaceLowerWith(ctx, std::move(result));
}

void resizeArray(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    const Slot& a = ctx.fromTop(1);
    if (b.tag != kTagInt32 || a.tag != kTagObject) raise(kTypeMismatch);
    if (b.i32 < 0) raise(kInvalidNewCount);
    Object* old = a.object;
    if (!old) raise("Null object reference");
    const ArrayType* oldType = arrayTypeOf(old);
    const auto newCount = static_cast<std::uint32_t>(b.i32);

    ObjectPtr result = Object::create(makeArrayType(oldType->elementType(), newCount));
    // The part copied is counted by the type that covers it.
    const Type* kept = oldType->memberCount() < newCount ? static_cast<const Type*>(oldType) : result->type().get();
    std::memcpy(result->data(), old->data(), kept->size());
    retainValueReferences(result.get(), 0, kept);
    replaceLowerWith(ctx, std::move(result));
}

void compareArrays(ExecutionContext& ctx) {
    ctx.require(2);
    const Slot& b = ctx.fromTop(0);
    const Slot& a = ctx.fromTop(1);
    if (b.tag != kTagObject || a.tag != kTagObject) raise(kTypeMismatch);
    Object* first = a.object;
    Object* second = b.object;
    std::int32_t result = 0;
    // A kind of -1 marks a null side, and the other side's kind is used; two nulls compare equal
    // without reading any data.
    if (first || second) {
        const ArrayType* firstType = first ? arrayTypeOf(first) : nullptr;
        const ArrayType* secondType = second ? arrayTypeOf(second) : nullptr;
        const std::int32_t firstKind = firstType ? elementKind(firstType) : -1;
        const std::int32_t secondKind = secondType ? elementKind(secondType) : -1;
        if (firstType && secondType && firstKind != secondKind) raise("Compared types mismatched.");
        // A null data pointer always goes with a count of 0, so compareElements never reads
        // through it.
        result = ystvm::compareArrays(firstType ? firstKind : secondKind, first ? first->data() : nullptr,
                                      countOf(firstType), second ? second->data() : nullptr, countOf(secondType));
    }
    Slot& lower = ctx.fromTop(1);
    Object* held = lower.object;
    // held is saved first because setNumber overwrites the slot; it is released only after B is
    // popped.
    setNumber(lower, result);
    ctx.dropTop();
    Object::release(held);
}

void arrayLength(ExecutionContext& ctx) {
    ctx.require(1);
    Slot& top = ctx.fromTop(0);
    if (top.tag != kTagObject) raise(kTypeMismatch);
    Object* object = top.object;
    const std::uint32_t count = object ? arrayTypeOf(object)->memberCount() : 0;
    // The top slot changes in place from the array to its count, so stack depth stays the same;
    // the array object is released afterwards.
    setNumber(top, static_cast<std::int32_t>(count));
    Object::release(object);
}

}  // namespace op

}  // namespace ystvm
