/*
 * Tests typed references into VM objects. A RefTarget holds an object pointer, a byte offset and a
 * type; selectRecordMember and selectArrayElement narrow it to a member. The typed accessors check
 * the object, the primitive kind and the byte range before a load or store. A ValueRef wraps a
 * target and counts as a reference on its object. linkBefore, copying, assignment and unlink join
 * it to rings of references or take it out of them. ArrayAccessor and the count helpers work on
 * array and record targets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "scenario/vm/ArrayAccessor.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/ValueRef.h"
#include "scenario/vm/VMException.h"
#include "tests/scenario/VmTypeFixtures.h"

using namespace ystvm;
using vmtest::prim;
using vmtest::record;
using vmtest::tuple;

namespace {

// {int32, object reference, double}
TypePtr numberRefRecord() {
    return record({{"n", prim(kKindInt32)}, {"ref", prim(kKindObjectRef)}, {"d", prim(kKindDouble)}});
}

TEST(VmValueRefTest, NarrowingToARecordMemberSelectsItsType) {
    TypePtr type = numberRefRecord();
    ObjectPtr object = Object::create(type);
    ValueRef ref(RefTarget{object.get(), 0, type.get()});
    // The object starts with one count from the ObjectPtr, and the ValueRef adds a second.
    EXPECT_EQ(object->refCount(), 2);
    // Accessors need a primitive target, and the reference still points at the whole record.
    EXPECT_THROW_MESSAGE(ref.doublePtr(), VMException, "Not primitive type.");

    ref.selectRecordMember(2);
    EXPECT_EQ(ref.offset(), 4 + sizeof(void*));  // after int32 and a native object pointer
    // Narrowing replaces the type with the member's own type pointer.
    EXPECT_EQ(ref.type(), static_cast<const RecordType&>(*type).memberType(2).get());
    ref.doublePtr().store(2.5);
    EXPECT_EQ(ref.doublePtr().load(), 2.5);
    double stored;
    // Reading the raw bytes at the offset confirms that the store wrote into the object's storage.
    std::memcpy(&stored, object->data() + ref.offset(), sizeof stored);
    EXPECT_EQ(stored, 2.5);
    // A double member refuses the int32 accessor even though the target is otherwise valid.
    EXPECT_THROW_MESSAGE(ref.int32Ptr(), VMException, "Primitive type mismatch.");
}

TEST(VmValueRefTest, EachAccessorAcceptsOnlyItsKind) {
    // One member of every kind, behind an int8 so that none is aligned.
    std::vector<RecordType::Member> members{{"pad", prim(kKindInt8)}};
    // Kinds 0 to 8 become members k0..k8 at indices 1..9, in the same order as the accessors table
    // below.
    for (std::int32_t kind = 0; kind <= 8; ++kind) members.push_back({"k" + std::to_string(kind), prim(kind)});
    TypePtr type = std::make_shared<RecordType>(std::move(members));
    ObjectPtr object = Object::create(type);

    const std::function<void(const RefTarget&)> accessors[] = {
        [](const RefTarget& t) { t.int8Ptr(); },   [](const RefTarget& t) { t.int16Ptr(); },
        [](const RefTarget& t) { t.int32Ptr(); },  [](const RefTarget& t) { t.int64Ptr(); },
        [](const RefTarget& t) { t.floatPtr(); },  [](const RefTarget& t) { t.doublePtr(); },
        [](const RefTarget& t) { t.objectPtr(); }, [](const RefTarget& t) { t.valueRefPtr(); },
        [](const RefTarget& t) { t.codePointerPtr(); },
    };
    for (std::int32_t kind = 0; kind <= 8; ++kind) {
        RefTarget target{object.get(), 0, type.get()};
        // The member index is kind + 1 because index 0 is the padding byte.
        target.selectRecordMember(static_cast<std::uint32_t>(kind + 1));
        for (std::int32_t accessor = 0; accessor <= 8; ++accessor) {
            if (accessor == kind)
                EXPECT_NO_THROW(accessors[accessor](target)) << kind;
            else
                EXPECT_THROW_MESSAGE(accessors[accessor](target), VMException, "Primitive type mismatch.");
        }
        // With the matching accessor, a null object alone makes the call throw, and a null type
        // gives the non-primitive message.
        EXPECT_THROW_MESSAGE(accessors[kind](RefTarget{nullptr, target.offset, target.type}), VMException,
                             "Null object reference.");
        EXPECT_THROW_MESSAGE(accessors[kind](RefTarget{object.get(), target.offset, nullptr}), VMException,
                             "Not primitive type.");
    }
}

TEST(VmValueRefTest, ScalarsAreStoredLittleEndianAtUnalignedOffsets) {
    TypePtr type = record({{"pad", prim(kKindInt8)}, {"i16", prim(kKindInt16)}, {"i32", prim(kKindInt32)},
                           {"i64", prim(kKindInt64)}, {"f", prim(kKindFloat)}, {"code", prim(kKindCodePointer)}});
    ObjectPtr object = Object::create(type);
    auto member = [&](std::uint32_t i) {
        RefTarget t{object.get(), 0, type.get()};
        t.selectRecordMember(i);
        return t;
    };
    // Each helper call builds a fresh target from the start of the object, so no narrowing carries
    // over between members.
    member(0).int8Ptr().store(-1);
    member(1).int16Ptr().store(0x1234);
    member(2).int32Ptr().store(-2);
    member(3).int64Ptr().store(0x0102030405060708);
    member(4).floatPtr().store(1.0f);
    member(5).codePointerPtr().store(0xCAFEBABE);
    const std::uint8_t expected[] = {0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05,
                                     0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0xBE, 0xBA, 0xFE, 0xCA};
    // The record takes 1 + 2 + 4 + 8 + 4 + 4 = 23 bytes, the length of the expected table.
    ASSERT_EQ(object->size(), sizeof expected);
    EXPECT_EQ(std::memcmp(object->data(), expected, sizeof expected), 0);
    EXPECT_EQ(member(3).int64Ptr().load(), 0x0102030405060708);
    EXPECT_EQ(member(1).int16Ptr().load(), 0x1234);
}

TEST(VmValueRefTest, TargetsOutsideTheObjectAreRefused) {
    TypePtr type = record({{"a", prim(kKindInt16)}, {"b", prim(kKindInt32)}});
    TypePtr i32 = static_cast<const RecordType&>(*type).memberType(1);
    ObjectPtr object = Object::create(type);
    // The record is 6 bytes, and an int32 at offset 2 ends exactly at byte 6, so it is accepted.
    EXPECT_NO_THROW(RefTarget({object.get(), 2, i32.get()}).int32Ptr());
    // At offsets 3 and 6 the int32 would run past byte 6; the largest offset, 0xFFFFFFFF, is
    // refused as well.
    for (std::uint32_t offset : {3u, 6u, 0xFFFFFFFFu})
        EXPECT_THROW_MESSAGE(RefTarget({object.get(), offset, i32.get()}).int32Ptr(), VMException,
                             "Reference out of object range.");
}

TEST(VmValueRefTest, RefusedNarrowingLeavesTheTarget) {
    TypePtr rec = numberRefRecord();
    TypePtr array = makeArrayType(rec, 3);
    ObjectPtr object = Object::create(array);
    RefTarget target{object.get(), 0, array.get()};
    // A refused narrowing throws before it changes the offset or the type, as the checks that
    // follow show.
    EXPECT_THROW_MESSAGE(target.selectArrayElement(3), VMException, "Array index out of range.");
    // Member selection needs a record, so an array target gets the generic composition message.
    EXPECT_THROW_MESSAGE(target.selectRecordMember(0), VMException, "Not composition type.");
    EXPECT_EQ(target.offset, 0u);
    EXPECT_EQ(target.type, array.get());

    target.selectArrayElement(2);
    EXPECT_EQ(target.offset, 2 * rec->size());
    EXPECT_EQ(target.type, rec.get());
    // The target is now a record element, so array selection on it is refused.
    EXPECT_THROW_MESSAGE(target.selectArrayElement(0), VMException, "Not composition type.");
    EXPECT_THROW_MESSAGE(target.selectRecordMember(3), VMException, "Invalid member index.");
    EXPECT_EQ(target.offset, 2 * rec->size());
    target.selectRecordMember(1);
    // Member 1 of the record follows the 4-byte int32, so the offset grows by 4.
    EXPECT_EQ(target.offset, 2 * rec->size() + 4);

    RefTarget untyped{object.get(), 0, nullptr};
    EXPECT_THROW_MESSAGE(untyped.selectArrayElement(0), VMException, "Not composition type.");
    EXPECT_THROW_MESSAGE(untyped.selectRecordMember(0), VMException, "Not composition type.");
    TypePtr tup = tuple({prim(kKindInt8)});
    RefTarget onTuple{object.get(), 0, tup.get()};
    // A tuple is not accepted as a record, and selectRecordMember refuses it with the same
    // message.
    EXPECT_THROW_MESSAGE(onTuple.selectRecordMember(0), VMException, "Not composition type.");
}

TEST(VmValueRefTest, CountsOfArraysAndRecords) {
    TypePtr rec = numberRefRecord();
    TypePtr array = makeArrayType(rec, 7);
    // The counts need only the type, so a null object is enough here.
    EXPECT_EQ(getArrayLength(RefTarget{nullptr, 0, array.get()}), 7u);
    EXPECT_EQ(getRecordFieldCount(RefTarget{nullptr, 0, rec.get()}), 3u);
    EXPECT_THROW_MESSAGE(getArrayLength(RefTarget{nullptr, 0, rec.get()}), VMException, "Not composition type.");
    EXPECT_THROW_MESSAGE(getArrayLength(RefTarget{}), VMException, "Not composition type.");
    EXPECT_THROW_MESSAGE(getRecordFieldCount(RefTarget{nullptr, 0, array.get()}), VMException,
                         "Not composition type.");
    // A default ValueRef has no type and is refused as well.
    EXPECT_THROW_MESSAGE(getRecordFieldCount(ValueRef()), VMException, "Not composition type.");
}

TEST(VmValueRefTest, ArrayAccessorHandsOutElementReferences) {
    // An accessor over an empty target has length 0, and at() throws std::out_of_range rather than
    // VMException.
    ArrayAccessor none(RefTarget{});
    EXPECT_EQ(none.length(), 0u);
    EXPECT_THROW_MESSAGE(none.at(0), std::out_of_range, "index out of range.");

    TypePtr array = makeArrayType(prim(kKindInt32), 3);
    ObjectPtr object = Object::create(array);
    {
        ArrayAccessor values(RefTarget{object.get(), 0, array.get()});
        // Holding the accessor adds one count on the object.
        EXPECT_EQ(object->refCount(), 2);
        EXPECT_EQ(values.length(), 3u);
        values.at(2).int32Ptr().store(42);
        ValueRef element = values.at(1);
        EXPECT_EQ(element.offset(), 4u);
        // Each ValueRef handed out adds one more count; all are released when the block ends, back
        // to 1.
        EXPECT_EQ(object->refCount(), 3);
        EXPECT_THROW_MESSAGE(values.at(3), std::out_of_range, "index out of range.");
    }
    EXPECT_EQ(object->refCount(), 1);
    // Element 2 starts at offset 2 * 4 = 8, where the earlier store through the accessor left 42.
    EXPECT_EQ(RefTarget({object.get(), 8, static_cast<const ArrayType&>(*array).elementType().get()}).int32Ptr().load(),
              42);

    TypePtr rec = numberRefRecord();
    ObjectPtr notArray = Object::create(rec);
    EXPECT_THROW_MESSAGE(ArrayAccessor(RefTarget{notArray.get(), 0, rec.get()}), VMException,
                         "Not composition type.");
}

// Ring order read forward from `start`.
std::vector<const ValueRef*> ring(const ValueRef& start) {
    std::vector<const ValueRef*> order{&start};
    // Walks next() until it is back at start, checking at each step that the following neighbour's
    // prev() points back.
    for (const ValueRef* r = start.next(); r != &start; r = r->next()) {
        EXPECT_EQ(r->next()->prev(), r);
        order.push_back(r);
    }
    return order;
}

TEST(VmValueRefTest, AssignmentMovesTheReferenceIntoTheSourcesRing) {
    TypePtr type = prim(kKindInt32);
    ObjectPtr first = Object::create(type);
    ObjectPtr second = Object::create(type);

    ValueRef headA, headB;
    ValueRef a(RefTarget{first.get(), 0, type.get()});
    ValueRef a2, b(RefTarget{second.get(), 0, type.get()}), b2;
    a.linkBefore(headA);
    a2.linkBefore(headA);
    b.linkBefore(headB);
    b2.linkBefore(headB);
    EXPECT_EQ(ring(headA), (std::vector<const ValueRef*>{&headA, &a, &a2}));

    // Assignment takes the source's target and moves a out of headA's ring to just after b in
    // headB's ring; first loses a's count and second gains it.
    a = b;
    EXPECT_EQ(ring(headA), (std::vector<const ValueRef*>{&headA, &a2}));
    EXPECT_EQ(ring(headB), (std::vector<const ValueRef*>{&headB, &b, &a, &b2}));
    EXPECT_EQ(a.object(), second.get());
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(second->refCount(), 3);

    // Self-assignment leaves both the ring position and the count as they were.
    a = a;
    EXPECT_EQ(ring(headB), (std::vector<const ValueRef*>{&headB, &b, &a, &b2}));
    EXPECT_EQ(second->refCount(), 3);
    {
        // A copy is linked right after its source and counts as one more reference until it is
        // destroyed.
        ValueRef copy(a);
        EXPECT_EQ(ring(headB), (std::vector<const ValueRef*>{&headB, &b, &a, &copy, &b2}));
        EXPECT_EQ(second->refCount(), 4);
    }
    EXPECT_EQ(ring(headB), (std::vector<const ValueRef*>{&headB, &b, &a, &b2}));
    // Unlinking takes a out of the ring but not off the object: a still holds its count, so the
    // count stays 3.
    a.unlink();
    EXPECT_FALSE(a.isLinked());
    EXPECT_EQ(ring(headB), (std::vector<const ValueRef*>{&headB, &b, &b2}));
    EXPECT_EQ(second->refCount(), 3);
}

TEST(VmValueRefTest, DefaultReferenceIsNullAndAlone) {
    ValueRef ref;
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(ref.offset(), 0u);
    EXPECT_EQ(ref.type(), nullptr);
    EXPECT_FALSE(ref.isLinked());
    EXPECT_THROW_MESSAGE(ref.int8Ptr(), VMException, "Null object reference.");
}

}  // namespace
