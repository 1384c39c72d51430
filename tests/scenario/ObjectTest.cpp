/*
 * Tests how VM objects live and die: creation with zeroed bytes of the type's size, counted
 * ObjectPtr copies, moves and hand-offs, and references stored inside object data that keep their
 * targets alive. Cycles stay alive until broken by hand. Long chains and deeply nested types must
 * still be released in full, and the release walk must refuse a type whose form it cannot descend.
 * Counts are observed both through refCount and through each type's use count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "scenario/vm/Object.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/VMException.h"
#include "scenario/vm/ValueWalk.h"
#include "tests/scenario/VmTypeFixtures.h"

using namespace ystvm;
using vmtest::prim;
using vmtest::record;
using vmtest::tuple;

namespace {

// Every live object holds one count of its type, so a type's use count tells
// how many objects of it are alive.
long liveObjects(const TypePtr& type) { return type.use_count() - 1; }

// {int32, object reference, double}
TypePtr numberRefRecord() {
    // The next test asserts the size 4 + pointer + 8, so n sits at 0, ref at 4 and d right after
    // the pointer.
    return record({{"n", prim(kKindInt32)}, {"ref", prim(kKindObjectRef)}, {"d", prim(kKindDouble)}});
}

// Selects the record member by index from offset 0 and returns a packed slot over it; stores
// through that slot change the target's count, as the tests below check.
PackedObjectPtr refField(Object* object, const TypePtr& type, std::uint32_t member) {
    RefTarget target{object, 0, type.get()};
    target.selectRecordMember(member);
    return target.objectPtr();
}

TEST(VmObjectTest, NewObjectHoldsZeroBytesOfItsTypesSize) {
    TypePtr type = numberRefRecord();
    ObjectPtr object = Object::create(type);
    // The count of 1 is the returned pointer itself; dropping it brings the type's live count to
    // 0.
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(object->type(), type);
    ASSERT_EQ(object->size(), 4 + sizeof(void*) + 8);
    EXPECT_TRUE(std::all_of(object->data(), object->data() + object->size(), [](std::uint8_t b) { return b == 0; }));
    object.reset();
    EXPECT_EQ(liveObjects(type), 0);

    EXPECT_THROW_MESSAGE(Object::create(nullptr), VMException, "Null type pointer.");
    ObjectPtr empty = Object::create(tuple({}));
    EXPECT_EQ(empty->size(), 0u);
}

TEST(VmObjectTest, CountedPointerCopiesAndAssignments) {
    TypePtr type = prim(kKindInt32);
    ObjectPtr a = Object::create(type);
    Object* raw = a.get();
    {
        ObjectPtr copy = a;
        EXPECT_EQ(raw->refCount(), 2);
        // Moving transfers the count rather than adding one, leaving copy empty.
        ObjectPtr moved = std::move(copy);
        EXPECT_EQ(raw->refCount(), 2);
        EXPECT_FALSE(copy);
        moved = moved;  // self-assignment keeps the count
        EXPECT_EQ(raw->refCount(), 2);
    }
    EXPECT_EQ(raw->refCount(), 1);
    a = ObjectPtr(raw);  // the last count is re-acquired before it is dropped
    EXPECT_EQ(raw->refCount(), 1);
    // detach hands out the raw pointer with its count and adopt takes it over without adding one,
    // so the count stays 1 and a is left empty.
    ObjectPtr adopted = ObjectPtr::adopt(a.detach());
    EXPECT_EQ(raw->refCount(), 1);
    EXPECT_FALSE(a);
    adopted = nullptr;
    EXPECT_EQ(liveObjects(type), 0);
}

TEST(VmObjectTest, ReferencedObjectLivesAsLongAsItsHolder) {
    TypePtr holderType = numberRefRecord();
    TypePtr targetType = prim(kKindInt64);
    ObjectPtr holder = Object::create(holderType);
    ObjectPtr target = Object::create(targetType);
    // The stored reference owns one count, so the target outlives its own pointer's reset and dies
    // with the holder.
    refField(holder.get(), holderType, 1).store(target.get());
    EXPECT_EQ(target->refCount(), 2);
    target.reset();
    EXPECT_EQ(liveObjects(targetType), 1);
    holder.reset();
    EXPECT_EQ(liveObjects(holderType), 0);
    EXPECT_EQ(liveObjects(targetType), 0);
}

TEST(VmObjectTest, VariableReferenceMembersHoldTheirObject) {
    TypePtr holderType = record({{"b", prim(kKindInt8)}, {"r", prim(kKindValueRef)}});
    TypePtr targetType = record({{"x", prim(kKindInt16)}});
    ObjectPtr holder = Object::create(holderType);
    ObjectPtr target = Object::create(targetType);
    RefTarget slot{holder.get(), 0, holderType.get()};
    slot.selectRecordMember(1);
    RefTarget inner{target.get(), 0, targetType.get()};
    inner.selectRecordMember(0);
    // A value reference keeps object, offset and type, and it counts its object just as an object
    // reference does.
    slot.valueRefPtr().store(inner);
    RefTarget stored = slot.valueRefPtr().get();
    EXPECT_EQ(stored.object, target.get());
    EXPECT_EQ(stored.offset, 0u);
    EXPECT_EQ(stored.type, inner.type);
    EXPECT_EQ(target->refCount(), 2);
    target.reset();
    EXPECT_EQ(liveObjects(targetType), 1);
    holder.reset();
    EXPECT_EQ(liveObjects(targetType), 0);
}

TEST(VmObjectTest, CyclesAreNeverReclaimed) {
    TypePtr type = numberRefRecord();
    ObjectPtr a = Object::create(type);
    ObjectPtr b = Object::create(type);
    ObjectPtr self = Object::create(type);
    refField(a.get(), type, 1).store(b.get());
    refField(b.get(), type, 1).store(a.get());
    refField(self.get(), type, 1).store(self.get());
    Object* rawA = a.get();
    Object* rawSelf = self.get();
    a.reset();
    b.reset();
    self.reset();
    EXPECT_EQ(liveObjects(type), 3);
    // a and b each hold the other's only count, and self holds its own.
    EXPECT_EQ(rawA->refCount(), 1);

    // Breaking the cycles by hand frees them (and keeps the leak checker quiet).
    ObjectPtr keepA(rawA);
    // keepA added a count first. So nulling a's field, which frees b and with it b's count on a,
    // leaves a alive until keepA is reset.
    refField(rawA, type, 1).store(nullptr);
    EXPECT_EQ(liveObjects(type), 2);
    keepA.reset();
    refField(rawSelf, type, 1).store(nullptr);
    EXPECT_EQ(liveObjects(type), 0);
}

TEST(VmObjectTest, StoringTheHeldObjectAgainKeepsItsCount) {
    TypePtr type = numberRefRecord();
    ObjectPtr holder = Object::create(type);
    ObjectPtr target = Object::create(prim(kKindInt8));
    PackedObjectPtr field = refField(holder.get(), type, 1);
    // Storing the same object again leaves the count at 2. get gives a bare pointer, while load
    // returns a counted one, making 3.
    field.store(target.get());
    field.store(target.get());
    EXPECT_EQ(target->refCount(), 2);
    EXPECT_EQ(field.get(), target.get());
    ObjectPtr loaded = field.load();
    EXPECT_EQ(target->refCount(), 3);
}

TEST(VmObjectTest, LongChainIsReleasedWithoutRecursion) {
    TypePtr type = record({{"next", prim(kKindObjectRef)}});
    ObjectPtr head;
    for (int i = 0; i < 1000000; ++i) {
        ObjectPtr node = Object::create(type);
        // storeObjectPointer writes without counting, so detach supplies the count the node takes
        // over.
        storeObjectPointer(node->data(), head.detach());  // the node takes over the count
        head = std::move(node);
    }
    EXPECT_EQ(liveObjects(type), 1000000);
    // Dropping the head must release a million nested nodes in one call.
    head.reset();
    EXPECT_EQ(liveObjects(type), 0);
}

TEST(VmObjectTest, ReleaseWalkReachesReferencesInsideDeepTypes) {
    TypePtr type = prim(kKindObjectRef);
    // Odd levels wrap the previous type in an array of one, even levels in a tuple {int8,
    // previous}, 300,000 levels in all.
    for (int i = 0; i < 300000; ++i) type = i % 2 ? TypePtr(makeArrayType(type, 1)) : TypePtr(tuple({prim(kKindInt8), type}));
    TypePtr targetType = prim(kKindInt32);
    ObjectPtr holder = Object::create(type);
    ObjectPtr target = Object::create(targetType);
    // The reference is the last member of every level, so it ends the value.
    storeObjectPointer(holder->data() + holder->size() - sizeof(void*), target.get());
    // The raw store above adds no count, so addRef gives the holder's slot its own before the test
    // drops its pointer.
    Object::addRef(target.get());
    target.reset();
    EXPECT_EQ(liveObjects(targetType), 1);
    holder.reset();
    EXPECT_EQ(liveObjects(targetType), 0);
}

TEST(VmObjectTest, ReleaseWalkSkipsValuesWithoutBytes) {
    // Four billion empty elements whose type still reports references.
    TypePtr empties = makeArrayType(makeArrayType(prim(kKindObjectRef), 0), 0xFFFFFFFF);
    ASSERT_TRUE(empties->hasReferences());
    TypePtr type = record({{"e", empties}, {"r", prim(kKindObjectRef)}});
    TypePtr targetType = prim(kKindInt8);
    ObjectPtr holder = Object::create(type);
    ObjectPtr target = Object::create(targetType);
    refField(holder.get(), type, 1).store(target.get());
    target.reset();
    holder.reset();
    EXPECT_EQ(liveObjects(targetType), 0);
}

TEST(VmObjectTest, ReleaseWalkRefusesCompositeFormsItCannotDescend) {
    class Foreign : public Type {
    public:
        std::int32_t form() const override { return kFormRecord; }
        std::uint32_t alignment() const override { return 1; }
        std::uint32_t size() const override { return 1; }
        bool equals(const Type* other) const override { return other == this; }
        bool hasReferences() const override { return true; }
    } foreign;
    // Foreign claims record form but is not a composition the walk knows, so descending into it
    // throws.
    ObjectPtr object = Object::create(prim(kKindInt8));
    EXPECT_THROW_MESSAGE(releaseValueReferences(object.get(), 0, &foreign), VMException, "Fatal: Unknown type.");
    // Nothing to walk: a null object, a null type, or a type without references.
    releaseValueReferences(nullptr, 0, &foreign);
    releaseValueReferences(object.get(), 0, nullptr);
    releaseValueReferences(object.get(), 0, object->type().get());
}

}  // namespace
