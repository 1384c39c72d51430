/*
 * Exercises the layout and comparison rules of the machine's types. Primitives take their size
 * from the kind, with the two reference kinds sized by the native pointer. Records, tuples and
 * arrays pack their members back to back with alignment 1, and offsets and member indices follow
 * from that packing. Further tests cover the error messages of each form and the refusal of null
 * members and of sizes past 32 bits. Others cover exact byte comparison of member names,
 * structural equality, references found at any depth, and chains deep enough that recursive
 * handling would overflow the stack.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "scenario/vm/VMException.h"
#include "tests/scenario/VmTypeFixtures.h"

using namespace ystvm;
using vmtest::prim;
using vmtest::record;
using vmtest::tuple;

namespace {

TEST(VmTypeTest, PrimitiveSizesFollowTheKindWithNativeReferenceWidths) {
    const struct {
        std::int32_t kind;
        std::uint32_t size;
        bool references;
    } cases[] = {
        {kKindInt8, 1, false},   {kKindInt16, 2, false},  {kKindInt32, 4, false},
        {kKindInt64, 8, false},  {kKindFloat, 4, false},  {kKindDouble, 8, false},
        {kKindObjectRef, sizeof(void*), true},
        {kKindValueRef, 2 * sizeof(void*) + 4, true},  // object, offset, type
        {kKindCodePointer, 4, false}, {-1, 0, false}, {9, 0, false},
    };
    // Kinds outside the known range, such as -1 and 9, give size 0 and no references rather than
    // throwing.
    for (const auto& c : cases) {
        PrimitiveType type(c.kind);
        EXPECT_EQ(type.size(), c.size) << c.kind;
        EXPECT_EQ(type.hasReferences(), c.references) << c.kind;
        EXPECT_EQ(type.alignment(), 1u);
        EXPECT_EQ(type.form(), kFormPrimitive);
    }
}

TEST(VmTypeTest, RecordAndTupleArePackedInMemberOrder) {
    auto rec = record({{"a", prim(kKindInt8)}, {"b", prim(kKindInt32)}, {"c", prim(kKindDouble)}});
    auto tup = tuple({prim(kKindInt8), prim(kKindInt32), prim(kKindDouble)});
    for (const CompositionType* type : {static_cast<const CompositionType*>(rec.get()),
                                        static_cast<const CompositionType*>(tup.get())}) {
        // There is no padding: int8 at 0, int32 at 1 and double at 5, so both forms take 1 + 4 + 8
        // = 13 bytes.
        EXPECT_EQ(type->size(), 13u);
        EXPECT_EQ(type->alignment(), 1u);
        EXPECT_EQ(type->memberCount(), 3u);
        EXPECT_EQ(type->memberOffset(0), 0u);
        EXPECT_EQ(type->memberOffset(1), 1u);
        EXPECT_EQ(type->memberOffset(2), 5u);
        EXPECT_EQ(type->memberType(2)->size(), 8u);
    }
}

TEST(VmTypeTest, MemberIndexAtFindsTheCoveringMember) {
    auto rec = record({{"a", prim(kKindInt8)}, {"b", prim(kKindInt32)}, {"c", prim(kKindDouble)}});
    const struct {
        std::uint32_t offset, index;
    } cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {12, 2}, {13, 3}, {1000, 3}};
    // memberIndexAt returns the member whose bytes cover the offset: 4 is the last byte of b
    // (1..4) and 12 the last of c (5..12); from 13 on, past the end, it returns the member count
    // 3.
    for (const auto& c : cases) EXPECT_EQ(rec->memberIndexAt(c.offset), c.index) << c.offset;

    // Zero-size members share an offset with what follows; the last of them wins.
    auto empty = tuple({});
    // The offsets are int8 at 0, then both empty tuples and the int16 at 1, so offset 1 resolves
    // to the last of them, index 3.
    auto withEmpty = tuple({prim(kKindInt8), empty, empty, prim(kKindInt16)});
    EXPECT_EQ(withEmpty->size(), 3u);
    EXPECT_EQ(withEmpty->memberIndexAt(1), 3u);
    EXPECT_EQ(empty->size(), 0u);
    // With no members, offset 0 gives the member count, here 0.
    EXPECT_EQ(empty->memberIndexAt(0), 0u);
}

TEST(VmTypeTest, ArrayOfRecordsAddressesElementsByIndex) {
    auto rec = record({{"a", prim(kKindInt8)}, {"b", prim(kKindInt32)}, {"c", prim(kKindDouble)}});
    auto array = makeArrayType(rec, 3);
    EXPECT_EQ(array->form(), kFormArray);
    // Three 13-byte records give size 39; element 2 starts at 2 * 13 = 26, and offset 30 falls
    // inside element 2.
    EXPECT_EQ(array->size(), 39u);
    EXPECT_EQ(array->memberCount(), 3u);
    EXPECT_EQ(array->memberOffset(2), 26u);
    EXPECT_EQ(array->memberType(2), rec);
    EXPECT_EQ(array->memberIndexAt(30), 2u);
    EXPECT_EQ(array->memberIndexAt(39), 3u);  // no bound check: offset / element size
    EXPECT_THROW_MESSAGE(array->memberOffset(3), VMException, "Array index out of range.");
    EXPECT_THROW_MESSAGE(array->memberType(3), VMException, "Array index out of range.");

    auto emptyElements = makeArrayType(tuple({}), 4);
    EXPECT_EQ(emptyElements->size(), 0u);
    // When the elements have size zero, memberIndexAt gives the element count, 4, for offset 0.
    EXPECT_EQ(emptyElements->memberIndexAt(0), 4u);
}

TEST(VmTypeTest, OutOfRangeMembersUseTheFormsOwnMessage) {
    auto tup = tuple({prim(kKindInt8)});
    auto rec = record({{"a", prim(kKindInt8)}});
    EXPECT_THROW_MESSAGE(tup->memberOffset(1), VMException, "Tuple index out of range.");
    EXPECT_THROW_MESSAGE(tup->memberType(1), VMException, "Tuple index out of range.");
    EXPECT_THROW_MESSAGE(rec->memberOffset(1), VMException, "Invalid member index.");
    EXPECT_THROW_MESSAGE(rec->memberType(1), VMException, "Invalid member index.");
    EXPECT_THROW_MESSAGE(rec->member(1), VMException, "Invalid member index.");
}

TEST(VmTypeTest, NullMembersAreInvalidArguments) {
    // The constructors report a null member type with std::invalid_argument, not VMException.
    EXPECT_THROW_MESSAGE(ArrayType(nullptr, 1), std::invalid_argument, "Invalid argument in ArrayType constructor.");
    EXPECT_THROW_MESSAGE(TupleType({prim(kKindInt8), nullptr}), std::invalid_argument,
                         "Invalid argument in TupleType constructor.");
    EXPECT_THROW_MESSAGE(RecordType({{"a", prim(kKindInt8)}, {"b", nullptr}}), std::invalid_argument,
                         "Invalid argument in RecordType constructor.");
}

TEST(VmTypeTest, SizesPastThirtyTwoBitsAreRefused) {
    // 0x3FFFFFFF int32 elements take 0xFFFFFFFC bytes, the largest multiple of 4 that fits in 32
    // bits; one more element would need 2^32 bytes and is refused.
    EXPECT_EQ(makeArrayType(prim(kKindInt32), 0x3FFFFFFF)->size(), 0xFFFFFFFCu);
    EXPECT_THROW_MESSAGE(makeArrayType(prim(kKindInt32), 0x40000000), VMException, "Type size too large.");
    EXPECT_THROW_MESSAGE(makeArrayType(prim(kKindDouble), 0xFFFFFFFF), VMException, "Type size too large.");
    auto half = makeArrayType(prim(kKindInt8), 0x80000000u);
    // half is 2^31 bytes, so any two of it sum to exactly 2^32 and are refused in every form; half
    // plus an array one byte shorter reaches 0xFFFFFFFF and is accepted below.
    EXPECT_THROW_MESSAGE(makeArrayType(half, 2), VMException, "Type size too large.");
    EXPECT_THROW_MESSAGE(tuple({half, half}), VMException, "Type size too large.");
    EXPECT_THROW_MESSAGE(record({{"a", half}, {"b", half}}), VMException, "Type size too large.");
    EXPECT_EQ(tuple({half, makeArrayType(prim(kKindInt8), 0x7FFFFFFF)})->size(), 0xFFFFFFFFu);
}

TEST(VmTypeTest, FindMemberComparesNamesByteForByte) {
    // Names may hold an embedded NUL or be empty, and lookup compares the whole std::string.
    std::string withNul("b\0x", 3);
    auto rec = record({{"a", prim(kKindInt8)}, {"", prim(kKindInt8)}, {withNul, prim(kKindInt8)},
                       {"a", prim(kKindInt16)}});
    EXPECT_EQ(rec->findMember("a"), 0u);
    EXPECT_EQ(rec->findMember(""), 1u);
    EXPECT_EQ(rec->findMember(withNul), 2u);
    // An absent name gives the member count, 4, and the comparison is case-sensitive; with "a"
    // duplicated, the first one, index 0, is found.
    EXPECT_EQ(rec->findMember("b"), 4u);
    EXPECT_EQ(rec->findMember("A"), 4u);
}

TEST(VmTypeTest, StructuralEquality) {
    auto abc = [] {
        return record({{"a", prim(kKindInt8)}, {"b", prim(kKindInt32)}, {"c", prim(kKindDouble)}});
    };
    auto rec = abc();
    const struct {
        const char* what;
        TypePtr other;
        bool equal;
    } cases[] = {
        {"separately built", abc(), true},
        {"same object", rec, true},
        {"swapped names", record({{"b", prim(kKindInt8)}, {"a", prim(kKindInt32)}, {"c", prim(kKindDouble)}}), false},
        {"other member kind", record({{"a", prim(kKindInt8)}, {"b", prim(kKindInt32)}, {"c", prim(kKindFloat)}}), false},
        {"fewer members", record({{"a", prim(kKindInt8)}, {"b", prim(kKindInt32)}}), false},
        {"tuple of same members", tuple({prim(kKindInt8), prim(kKindInt32), prim(kKindDouble)}), false},
        {"null", nullptr, false},
    };
    // Equality compares form, member names and member types recursively, never object identity; a
    // null pointer is unequal.
    for (const auto& c : cases) EXPECT_EQ(rec->equals(c.other.get()), c.equal) << c.what;

    EXPECT_TRUE(makeArrayType(abc(), 3)->equals(makeArrayType(abc(), 3).get()));
    EXPECT_FALSE(makeArrayType(abc(), 3)->equals(makeArrayType(abc(), 4).get()));
    EXPECT_FALSE(makeArrayType(prim(kKindInt16), 3)->equals(makeArrayType(prim(kKindInt32), 3).get()));
    EXPECT_TRUE(tuple({prim(kKindInt8), abc()})->equals(tuple({prim(kKindInt8), abc()}).get()));
    EXPECT_FALSE(tuple({prim(kKindInt8), abc()})->equals(tuple({abc(), prim(kKindInt8)}).get()));
    EXPECT_TRUE(prim(kKindObjectRef)->equals(prim(kKindObjectRef).get()));
    EXPECT_FALSE(prim(kKindObjectRef)->equals(prim(kKindValueRef).get()));
    EXPECT_FALSE(prim(kKindInt8)->equals(nullptr));
    EXPECT_FALSE(prim(kKindInt8)->equals(tuple({prim(kKindInt8)}).get()));
}

TEST(VmTypeTest, ReferencesAreReportedAtAnyDepth) {
    auto numbers = record({{"a", prim(kKindInt32)}, {"b", prim(kKindDouble)}, {"c", prim(kKindCodePointer)}});
    EXPECT_FALSE(numbers->hasReferences());
    EXPECT_FALSE(makeArrayType(numbers, 2)->hasReferences());
    for (std::int32_t kind : {kKindObjectRef, kKindValueRef}) {
        auto deep = tuple({prim(kKindInt8), makeArrayType(record({{"x", numbers}, {"r", prim(kind)}}), 2)});
        EXPECT_TRUE(deep->hasReferences()) << kind;
        // An array of zero elements still has a type that holds references.
        EXPECT_TRUE(makeArrayType(prim(kind), 0)->hasReferences()) << kind;
    }
}

// Types as deep as a damaged type table can make them must be measured,
// compared and destroyed without exhausting the call stack.
TEST(VmTypeTest, DeeplyNestedTypesCompareAndDieWithoutRecursion) {
    // 300000 levels of wrapping, each with a single member around one object reference, so the
    // size stays sizeof(void*) at every level.
    constexpr int kDepth = 300000;
    const std::function<TypePtr(TypePtr)> wraps[] = {
        [](TypePtr t) { return TypePtr(makeArrayType(std::move(t), 1)); },
        [](TypePtr t) { return TypePtr(tuple({std::move(t)})); },
        [](TypePtr t) { return TypePtr(record({{"m", std::move(t)}})); },
    };
    for (const auto& wrap : wraps) {
        auto chain = [&] {
            TypePtr type = prim(kKindObjectRef);
            for (int i = 0; i < kDepth; ++i) type = wrap(std::move(type));
            return type;
        };
        TypePtr a = chain();
        TypePtr b = chain();
        EXPECT_TRUE(a->equals(b.get()));
        EXPECT_TRUE(a->hasReferences());
        EXPECT_EQ(a->size(), sizeof(void*));
        EXPECT_EQ(a->alignment(), 1u);
        // Releasing each chain here destroys all 300000 levels inside the test.
        a.reset();
        b.reset();
    }
}

}  // namespace
