/*
 * Resolves a reference target into the address of a typed primitive, narrows targets through
 * arrays, records and tuples, and reads and writes the packed three-word reference value. Each
 * narrowing step adds a member's offset and swaps in its type. A chain of selects starting from a
 * preset object therefore ends at a primitive, whose kind primitiveAddress checks against the
 * requested one. The object's size is consulted only at that final address.
 */
#include "scenario/vm/RefTarget.h"

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/TupleType.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

// The checks run in a fixed order (null object, form, dynamic type, kind, then range), so the
// message names the first failure.
std::uint8_t* RefTarget::primitiveAddress(std::int32_t kind) const {
    if (!object) throw VMException("Null object reference.");
    if (!type || type->form() != kFormPrimitive) throw VMException("Not primitive type.");
    const auto* primitive = dynamic_cast<const PrimitiveType*>(type);
    if (!primitive) throw VMException("Not primitive type.");
    if (primitive->kind() != kind) throw VMException("Primitive type mismatch.");
    // Targets built by narrowing always lie inside the object; one assembled
    // from damaged data (a saved game) might not, and must not reach memory.
    const std::uint32_t size = primitiveKindSize(kind);
    // The offset is compared first, so object->size() - offset cannot wrap. Example: with a size
    // of 16, offset 12 and kind 3 (8 bytes), only 4 bytes remain and the access fails.
    if (offset > object->size() || object->size() - offset < size)
        throw VMException("Reference out of object range.");
    return object->data() + offset;
}

// Each typed accessor pins the kind it expects, so reading an int32 through int8Ptr throws
// "Primitive type mismatch.".
PackedPtr<std::int8_t> RefTarget::int8Ptr() const { return PackedPtr<std::int8_t>(primitiveAddress(kKindInt8)); }
PackedPtr<std::int16_t> RefTarget::int16Ptr() const { return PackedPtr<std::int16_t>(primitiveAddress(kKindInt16)); }
PackedPtr<std::int32_t> RefTarget::int32Ptr() const { return PackedPtr<std::int32_t>(primitiveAddress(kKindInt32)); }
PackedPtr<std::int64_t> RefTarget::int64Ptr() const { return PackedPtr<std::int64_t>(primitiveAddress(kKindInt64)); }
PackedPtr<float> RefTarget::floatPtr() const { return PackedPtr<float>(primitiveAddress(kKindFloat)); }
PackedPtr<double> RefTarget::doublePtr() const { return PackedPtr<double>(primitiveAddress(kKindDouble)); }
// Kinds 6 and 7 get handles that also maintain the object counts on store.
PackedObjectPtr RefTarget::objectPtr() const { return PackedObjectPtr(primitiveAddress(kKindObjectRef)); }
PackedRefPtr RefTarget::valueRefPtr() const { return PackedRefPtr(primitiveAddress(kKindValueRef)); }
// A code pointer is held as a 32-bit value, matching its kind-8 size of 4.
PackedPtr<std::uint32_t> RefTarget::codePointerPtr() const {
    return PackedPtr<std::uint32_t>(primitiveAddress(kKindCodePointer));
}

void RefTarget::selectArrayElement(std::uint32_t index) {
    if (!type || type->form() != kFormArray) throw VMException("Not composition type.");
    const auto* array = dynamic_cast<const ArrayType*>(type);
    if (!array) throw VMException("Not composition type.");
    // The offset is fetched before either field changes, so a throw from memberOffset leaves the
    // target as it was.
    const std::uint32_t memberOffset = array->memberOffset(index);
    offset += memberOffset;
    // The element type replaces the array type, so a further select or primitiveAddress works on
    // the element.
    type = array->elementType().get();
}

void RefTarget::selectRecordMember(std::uint32_t index) {
    if (!type || type->form() != kFormRecord) throw VMException("Not composition type.");
    const auto* record = dynamic_cast<const RecordType*>(type);
    if (!record) throw VMException("Not composition type.");
    // member(index) throws "Invalid member index." for an index at or past the count, before the
    // offset moves.
    const RecordType::Member& member = record->member(index);
    // Example: a member at offset 8 of a record reached at offset 16 gives offset 24.
    offset += record->memberOffset(index);
    type = member.type.get();
}

void RefTarget::selectTupleMember(std::uint32_t index) {
    if (!type || type->form() != kFormTuple) throw VMException("Not composition type.");
    const auto* tuple = dynamic_cast<const TupleType*>(type);
    if (!tuple) throw VMException("Not composition type.");
    const std::uint32_t memberOffset = tuple->memberOffset(index);
    offset += memberOffset;
    type = tuple->memberType(index).get();
}

// The object pointer sits at 0, the offset at kValueRefOffsetAt and the type at kValueRefTypeAt.
// On a 64-bit build these are 0, 8 and 12, for 20 bytes in all.
RefTarget PackedRefPtr::get() const {
    RefTarget target{};
    std::memcpy(&target.object, at_, sizeof target.object);
    std::memcpy(&target.offset, at_ + kValueRefOffsetAt, sizeof target.offset);
    std::memcpy(&target.type, at_ + kValueRefTypeAt, sizeof target.type);
    return target;
}

void PackedRefPtr::store(const RefTarget& target) const {
    // Counting the new object before releasing the old one means that storing the object already
    // held never frees it mid-store.
    Object::addRef(target.object);
    Object* old = loadObjectPointer(at_);
    std::memcpy(at_, &target.object, sizeof target.object);
    std::memcpy(at_ + kValueRefOffsetAt, &target.offset, sizeof target.offset);
    std::memcpy(at_ + kValueRefTypeAt, &target.type, sizeof target.type);
    // The old object is released only after all three words are written, so the slot never holds a
    // freed object.
    Object::release(old);
}

// The count comes from the type alone. The target's object is not examined, so a null object still
// gets an answer.
std::uint32_t getArrayLength(const RefTarget& target) {
    if (!target.type || target.type->form() != kFormArray) throw VMException("Not composition type.");
    const auto* array = dynamic_cast<const ArrayType*>(target.type);
    if (!array) throw VMException("Not composition type.");
    return array->memberCount();
}

std::uint32_t getRecordFieldCount(const RefTarget& target) {
    if (!target.type || target.type->form() != kFormRecord) throw VMException("Not composition type.");
    const auto* record = dynamic_cast<const RecordType*>(target.type);
    if (!record) throw VMException("Not composition type.");
    return record->memberCount();
}

}  // namespace ystvm
