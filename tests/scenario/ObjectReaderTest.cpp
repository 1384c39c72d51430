// Reading saved object graphs into the current scenario's types.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/io/IOException.h"
#include "tests/scenario/ObjectGraphFixtures.h"
#include "tests/scenario/VmTypeFixtures.h"
#include "tests/support/ByteWriter.h"

namespace {

using namespace graphtest;
using velmarin::test::ByteWriter;
using vmtest::prim;
using vmtest::record;

// A string is a u32 length followed by its ASCII bytes, the form every name takes in these
// hand-built graphs.
ByteWriter& str(ByteWriter& w, std::string_view text) { return w.u32(static_cast<std::uint32_t>(text.size())).ascii(text); }

// Each pair is registered in a fresh manager under its name; these are the current types the
// reader converts saved values into.
TypesPtr typesWith(std::initializer_list<std::pair<std::string, ystvm::TypePtr>> named) {
    auto types = std::make_shared<ystvm::TypeManager>();
    for (const auto& [name, type] : named) types->registerType(type, name);
    return types;
}

// A graph of one object of the saved primitive kind `saved` under the name
// "V", holding `value`.
Bytes onePrimitive(std::uint8_t saved, const ByteWriter& value) {
    // This is the layout all these tests build by hand. It holds a type count, then each type as a
    // name, a form byte and, for form 0, a kind byte. Then comes an object count and, per object,
    // its type index and value bytes.
    ByteWriter w;
    w.u32(1);
    str(w, "V").u8(0).u8(saved);
    w.u32(1).u32(0).bytes(value.data());
    return w.data();
}

// Saved kinds by byte are 0 int8, 1 int16, 2 int32, 3 int64, 4 float, 5 double, 6 object
// reference, 7 value reference and 8 code. Integers must fit their target. Floating values reach
// integers only when whole and in range, with -0.0 giving 0. A double reaches float only exactly
// or as infinity. A NaN double keeps its bits, while a float NaN to double fails. Integers round
// to float through double, so 2^53+1 ends at 2^53. References and code convert only to their own
// kind.
TEST(ObjectReaderTest, PrimitiveConversions) {
    using ystvm::PrimitiveKind;
    struct Case {
        const char* what;
        std::uint8_t saved;
        ByteWriter value;
        PrimitiveKind current;
        ByteWriter expected;  // empty: "Conversion fails."
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"int32 300 to int8", 2, ByteWriter().i32(300), ystvm::kKindInt8, {}},
        {"int32 -5 to int8", 2, ByteWriter().i32(-5), ystvm::kKindInt8, ByteWriter().u8(0xFB)},
        {"int32 -129 to int8", 2, ByteWriter().i32(-129), ystvm::kKindInt8, {}},
        {"int64 2^31 to int32", 3, ByteWriter().i64(1ll << 31), ystvm::kKindInt32, {}},
        {"int64 -2^31 to int32", 3, ByteWriter().i64(-(1ll << 31)), ystvm::kKindInt32, ByteWriter().i32(INT32_MIN)},
        {"int8 -1 widened to int64", 0, ByteWriter().u8(0xFF), ystvm::kKindInt64, ByteWriter().i64(-1)},
        {"int16 copied", 1, ByteWriter().u16(0x8001), ystvm::kKindInt16, ByteWriter().u16(0x8001)},
        {"double 2.5 to int32", 5, ByteWriter().f64(2.5), ystvm::kKindInt32, {}},
        {"double 2.0 to int32", 5, ByteWriter().f64(2.0), ystvm::kKindInt32, ByteWriter().i32(2)},
        {"double -0.0 to int32", 5, ByteWriter().f64(-0.0), ystvm::kKindInt32, ByteWriter().i32(0)},
        {"double 1e10 to int32", 5, ByteWriter().f64(1e10), ystvm::kKindInt32, {}},
        {"double 2^63 to int64", 5, ByteWriter().f64(9223372036854775808.0), ystvm::kKindInt64, {}},
        {"double -2^63 to int64", 5, ByteWriter().f64(-9223372036854775808.0), ystvm::kKindInt64,
         ByteWriter().i64(INT64_MIN)},
        {"double NaN to int64", 5, ByteWriter().f64(nan), ystvm::kKindInt64, {}},
        {"float -3 to int8", 4, ByteWriter().f32(-3.0f), ystvm::kKindInt8, ByteWriter().u8(0xFD)},
        {"double 0.1 to float", 5, ByteWriter().f64(0.1), ystvm::kKindFloat, {}},
        {"double 0.5 to float", 5, ByteWriter().f64(0.5), ystvm::kKindFloat, ByteWriter().f32(0.5f)},
        {"double 1e300 to float", 5, ByteWriter().f64(1e300), ystvm::kKindFloat, {}},
        {"double inf to float", 5, ByteWriter().f64(INFINITY), ystvm::kKindFloat, ByteWriter().f32(INFINITY)},
        {"double NaN copied", 5, ByteWriter().u64(0x7FF8000000000123), ystvm::kKindDouble,
         ByteWriter().u64(0x7FF8000000000123)},
        {"float NaN to double", 4, ByteWriter().f32(std::numeric_limits<float>::quiet_NaN()), ystvm::kKindDouble,
         {}},
        {"float 0.1 to double", 4, ByteWriter().f32(0.1f), ystvm::kKindDouble, ByteWriter().f64(double{0.1f})},
        {"int32 16777217 to float", 2, ByteWriter().i32(16777217), ystvm::kKindFloat, ByteWriter().f32(16777216.0f)},
        {"int64 2^53+1 to float through double", 3, ByteWriter().i64((1ll << 53) + 1), ystvm::kKindFloat,
         ByteWriter().f32(9007199254740992.0f)},
        {"int64 to double", 3, ByteWriter().i64(-12345678901234), ystvm::kKindDouble,
         ByteWriter().f64(-12345678901234.0)},
        {"int32 to object", 2, ByteWriter().i32(0), ystvm::kKindObjectRef, {}},
        {"object to int32", 6, ByteWriter().u32(0xFFFFFFFF), ystvm::kKindInt32, {}},
        {"code to reference", 8, ByteWriter().u8(0).i32(-1), ystvm::kKindValueRef, {}},
        {"double to code", 5, ByteWriter().f64(0), ystvm::kKindCodePointer, {}},
        {"code copied", 8, ByteWriter().u8(0).i32(-1), ystvm::kKindCodePointer, ByteWriter().i32(-1)},
    };
    for (const Case& c : cases) {
        const TypesPtr types = typesWith({{"V", prim(c.current)}});
        const Bytes saved = onePrimitive(c.saved, c.value);
        // An empty expected value marks a case that must throw. The others compare every byte of
        // the one loaded object, so the width of the current kind is checked too.
        if (c.expected.size() == 0) {
            EXPECT_THROW_MESSAGE(readGraph(saved, types), ystvm::VMException, "Conversion fails.");
            continue;
        }
        const Graph g = readGraph(saved, types);
        ASSERT_EQ(g.objects.size(), 1u) << c.what;
        EXPECT_EQ(Bytes(g[0]->data(), g[0]->data() + g[0]->size()), c.expected.data()) << c.what;
    }
}

// Saved R has a: int32 and b: int16, holding -70000 and 0xFFFE. The current R orders its members
// b, c, a at offsets 0, 4 and 12. So b reads 0xFFFE widened to -2, a keeps -70000, and c, absent
// from the saved data, stays 0.0.
TEST(ObjectReaderTest, RecordMembersAreMatchedByName) {
    ByteWriter w;
    w.u32(3);
    str(w, "R").u8(3).u32(2);
    str(w, "a").u32(1);
    str(w, "b").u32(2);
    str(w, "").u8(0).u8(2);
    str(w, "").u8(0).u8(1);
    w.u32(1).u32(0).i32(-70000).u16(0xFFFE);

    const TypesPtr current = typesWith({{"R", record({{"b", prim(ystvm::kKindInt32)},
                                                       {"c", prim(ystvm::kKindDouble)},
                                                       {"a", prim(ystvm::kKindInt32)}})}});
    const Graph g = readGraph(w.data(), current);
    // The object takes the registered current type, not one built from the saved table.
    EXPECT_EQ(g[0]->type(), current->findType("R"));
    EXPECT_EQ(get<std::int32_t>(g[0], 0), -2);
    EXPECT_EQ(get<double>(g[0], 4), 0.0);
    EXPECT_EQ(get<std::int32_t>(g[0], 12), -70000);

    // A current record with as many members but no b fails on the name. One with fewer members
    // fails on its size, and a tuple under the same name fails on form.
    const TypesPtr lacking = typesWith({{"R", record({{"a", prim(ystvm::kKindInt32)},
                                                       {"x", prim(ystvm::kKindInt32)}})}});
    EXPECT_THROW_MESSAGE(readGraph(w.data(), lacking), ystvm::VMException, "Record member not found.");
    const TypesPtr fewer = typesWith({{"R", record({{"a", prim(ystvm::kKindInt32)}})}});
    EXPECT_THROW_MESSAGE(readGraph(w.data(), fewer), ystvm::VMException, "Too short record size.");
    const TypesPtr tuple = typesWith({{"R", vmtest::tuple({prim(2), prim(2)})}});
    EXPECT_THROW_MESSAGE(readGraph(w.data(), tuple), ystvm::VMException, "Type mismatch.");
}

// Saved A is an array of three int16 (kind 1). Elements match by position and widen to int32, and
// the current array's two extra elements stay zero, 20 bytes in all. A current array of two fails,
// and a primitive fails on form.
TEST(ObjectReaderTest, ArraysAndTuplesAreMatchedByPosition) {
    ByteWriter arrays;
    arrays.u32(2);
    str(arrays, "A").u8(1).u32(3).u32(1);
    str(arrays, "").u8(0).u8(1);
    arrays.u32(1).u32(0).u16(1).u16(2).u16(3);
    const Graph g = readGraph(arrays.data(), typesWith({{"A", ystvm::makeArrayType(prim(2), 5)}}));
    EXPECT_EQ(Bytes(g[0]->data(), g[0]->data() + 20), ByteWriter().i32(1).i32(2).i32(3).i32(0).i32(0).data());
    EXPECT_THROW_MESSAGE(readGraph(arrays.data(), typesWith({{"A", ystvm::makeArrayType(prim(2), 2)}})),
                         ystvm::VMException, "Too short array size.");
    EXPECT_THROW_MESSAGE(readGraph(arrays.data(), typesWith({{"A", prim(2)}})), ystvm::VMException,
                         "Type mismatch.");

    // Saved T is a tuple of two int8 values, 4 and 5. The current tuple {int16, int64, int8}
    // receives them in its first two members, at offsets 0 and 2. A current tuple of one member
    // fails.
    ByteWriter tuples;
    tuples.u32(2);
    str(tuples, "T").u8(2).u32(2).u32(1).u32(1);
    str(tuples, "").u8(0).u8(0);
    tuples.u32(1).u32(0).u8(4).u8(5);
    const Graph t = readGraph(tuples.data(), typesWith({{"T", vmtest::tuple({prim(1), prim(3), prim(0)})}}));
    EXPECT_EQ(get<std::int16_t>(t[0], 0), 4);
    EXPECT_EQ(get<std::int64_t>(t[0], 2), 5);
    EXPECT_THROW_MESSAGE(readGraph(tuples.data(), typesWith({{"T", vmtest::tuple({prim(1)})}})),
                         ystvm::VMException, "Too short tuple size.");
}

// A saved object reference is the index of an object in the graph, with 0xFFFFFFFF meaning null.
// An index may point forward, back, or at the holder itself.
TEST(ObjectReaderTest, ObjectReferencesForwardBackwardAndNull) {
    // Types: 0 record {next: objref, n: int32}; 1 objref; 2 int32.
    ByteWriter w;
    w.u32(3);
    str(w, "").u8(3).u32(2);
    str(w, "next").u32(1);
    str(w, "n").u32(2);
    str(w, "").u8(0).u8(6);
    str(w, "").u8(0).u8(2);
    w.u32(4);
    w.u32(0).u32(2).i32(10);           // forward
    w.u32(0).u32(0).i32(11);           // backward
    w.u32(0).u32(0xFFFFFFFF).i32(12);  // null
    w.u32(0).u32(3).i32(13);           // itself
    const Graph g = readGraph(w.data(), nullptr);
    EXPECT_EQ(ystvm::loadObjectPointer(g[0]->data()), g[2]);
    EXPECT_EQ(ystvm::loadObjectPointer(g[1]->data()), g[0]);
    EXPECT_EQ(ystvm::loadObjectPointer(g[2]->data()), nullptr);
    EXPECT_EQ(ystvm::loadObjectPointer(g[3]->data()), g[3]);
    EXPECT_EQ(g[0]->refCount(), 2);  // the graph and object 1
    EXPECT_EQ(g[3]->refCount(), 2);  // the graph and itself

    // Before fix-ups the forward and self references are still null.
    lumo::io::MemoryInputStream in(w.data().data(), w.data().data() + w.size());
    // Reading without applyFixups shows which references wait: the forward one from object 0 is
    // still null, while the backward one from object 1 is already set. objectAt returns null for
    // indices outside 0 to 3, negative ones included.
    Reader reader(tov::ObjectReaderTOV5Stream(in, {}, {}), nullptr);
    reader.readTypes();
    reader.readObjects();
    EXPECT_EQ(ystvm::loadObjectPointer(reader.objectAt(0)->data()), nullptr);
    EXPECT_EQ(ystvm::loadObjectPointer(reader.objectAt(1)->data()), reader.objectAt(0).get());
    EXPECT_EQ(reader.objectAt(4), nullptr);
    EXPECT_EQ(reader.objectAt(-1), nullptr);

    // The last object's entry is 12 bytes, so size - 8 is its reference field. Patching 3 to 4
    // points it past the four objects.
    ByteWriter bad = w;
    bad.patchU32(w.size() - 8, 4);
    EXPECT_THROW_MESSAGE(readGraph(bad.data(), nullptr), ystvm::VMException, "Invalid object index.");
}

// Object 0's value reference is saved as a path. After a leading byte come the object index 1 and
// the root type index 2. Then come steps, here step 3 naming record member "b", and the path is
// ended by 255. Its data member then holds a = 1 and b = 2, and object 1 holds a = 3 and b = 4.
TEST(ObjectReaderTest, ReferencePathsFollowMovedMembers) {
    // Saved: 0 "Holder" record {r: varref, data: 2}; 1 varref; 2 "Data" record {a: int32, b: int16};
    // 3 int32; 4 int16. Object 0 holds a reference to member b of object 1.
    ByteWriter w;
    w.u32(5);
    str(w, "Holder").u8(3).u32(2);
    str(w, "r").u32(1);
    str(w, "data").u32(2);
    str(w, "").u8(0).u8(7);
    str(w, "Data").u8(3).u32(2);
    str(w, "a").u32(3);
    str(w, "b").u32(4);
    str(w, "").u8(0).u8(2);
    str(w, "").u8(0).u8(1);
    w.u32(2);
    w.u32(0).u8(1).u32(1).u32(2).u8(3);
    str(w, "b").u8(255).i32(1).u16(2);
    w.u32(2).i32(3).u16(4);

    const ystvm::TypePtr b = prim(ystvm::kKindInt32);
    const auto data = record({{"x", prim(ystvm::kKindInt8)}, {"b", b}, {"a", prim(ystvm::kKindInt32)}});
    const auto holder = record({{"data", data}, {"r", prim(ystvm::kKindValueRef)}});
    const TypesPtr types = typesWith({{"Holder", holder}, {"Data", data}});
    // Current Data puts b at offset 1 behind an int8, and Holder puts data first, so r lands at
    // offset 9. The path resolves b by name to offset 1 with b's current type, reading 4 widened
    // from int16, while data.b at offset 1 of object 0 reads 2.
    const Graph g = readGraph(w.data(), types);
    const ystvm::RefTarget ref = ystvm::PackedRefPtr(g[0]->data() + 9).get();
    EXPECT_EQ(ref.object, g[1]);
    EXPECT_EQ(ref.offset, 1u);
    EXPECT_EQ(ref.type, b.get());
    EXPECT_EQ(ref.int32Ptr().load(), 4);
    EXPECT_EQ(get<std::int32_t>(g[0], 1), 2);

    // A step the current type does not have.
    const auto renamed = record({{"x", prim(ystvm::kKindInt8)}, {"c", b}, {"a", prim(ystvm::kKindInt32)}});
    // The path step names b, so renaming it makes the read throw even though the layout is
    // unchanged.
    EXPECT_THROW_MESSAGE(readGraph(w.data(), typesWith({{"Holder", holder}, {"Data", renamed}})),
                         ystvm::VMException, "");
}

// Every path here starts with the same leading byte, followed by an object index and a root type
// index. The cases show step 1 taking an array index and step 2 a tuple index, with 255 ending the
// path.
TEST(ObjectReaderTest, ReferencePathFailures) {
    // 0 array[2] of 1; 1 int32; 2 varref. Object 0 is the array, object 1 a reference into it.
    auto graphWithPath = [](const ByteWriter& path) {
        ByteWriter w;
        w.u32(3);
        str(w, "").u8(1).u32(2).u32(1);
        str(w, "").u8(0).u8(2);
        str(w, "").u8(0).u8(7);
        w.u32(2).u32(0).i32(5).i32(6).u32(2).bytes(path.data());
        return w.data();
    };
    // Object 0 with root type 0 and array index 1 selects the element holding 6.
    const Graph ok = readGraph(graphWithPath(ByteWriter().u8(1).u32(0).u32(0).u8(1).u32(1).u8(255)), nullptr);
    EXPECT_EQ(ystvm::PackedRefPtr(ok[1]->data()).get().int32Ptr().load(), 6);

    struct Case {
        const char* what;
        ByteWriter path;
        const char* message;
    };
    // Only two objects and three types are saved, so object 2 and type 3 fail on the table checks.
    // The other cases fail while the path is followed.
    const Case cases[] = {
        {"index past the array", ByteWriter().u8(1).u32(0).u32(0).u8(1).u32(2).u8(255), ""},
        {"tuple step into an array", ByteWriter().u8(1).u32(0).u32(0).u8(2).u32(0).u8(255), ""},
        {"step into a primitive", ByteWriter().u8(1).u32(0).u32(0).u8(1).u32(0).u8(1).u32(0).u8(255), ""},
        {"unknown step", ByteWriter().u8(1).u32(0).u32(0).u8(9).u8(255), ""},
        {"root type that is not the object's", ByteWriter().u8(1).u32(0).u32(1).u8(255), ""},
        {"object past the table", ByteWriter().u8(1).u32(2).u32(0).u8(255), "Invalid object index."},
        {"type past the table", ByteWriter().u8(1).u32(0).u32(3).u8(255), "Invalid type id loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW_MESSAGE(readGraph(graphWithPath(c.path), nullptr), ystvm::VMException, c.message);
    }
    // A reference to an object read later is checked once that object exists.
    ByteWriter forward;
    forward.u32(3);
    str(forward, "").u8(0).u8(7);
    str(forward, "").u8(0).u8(2);
    str(forward, "").u8(0).u8(3);
    // Types are value reference, int32 and int64. The path names object 1 with root type 2, int64,
    // but object 1 is read afterwards as type 1, int32, so the mismatch can only be found once
    // that object is read.
    forward.u32(2).u32(0).u8(1).u32(1).u32(2).u8(255).u32(1).i32(9);
    EXPECT_THROW_MESSAGE(readGraph(forward.data(), nullptr), ystvm::VMException, "");
}

TEST(ObjectReaderTest, TypeTable) {
    // A record listed before its member types resolves.
    ByteWriter later;
    // Type 0 is a record whose member m is type 2, and type 1 is an array of two type-2 elements.
    // Type 2 is the int8 listed last. Sizes 1 and 2 show the forward member types were resolved;
    // the object count is 0.
    later.u32(3);
    str(later, "").u8(3).u32(1);
    str(later, "m").u32(2);
    str(later, "").u8(1).u32(2).u32(2);
    str(later, "").u8(0).u8(0);
    later.u32(0);
    lumo::io::MemoryInputStream in(later.data().data(), later.data().data() + later.size());
    Reader reader(tov::ObjectReaderTOV5Stream(in, {}, {}), nullptr);
    reader.readTypes();
    ASSERT_EQ(reader.loadedTypeCount(), 3u);
    EXPECT_EQ(reader.loadedType(0)->size(), 1u);
    EXPECT_EQ(reader.loadedType(1)->size(), 2u);

    struct Case {
        const char* what;
        ByteWriter table;
        const char* message;
    };
    // Forms run from 0 to 3 and kinds from 0 to 8, so form 4 and kind 9 are refused. A named type
    // must already be in the manager. A tuple and an array containing each other, or a tuple
    // containing itself, cannot be sized. A count of 262145 is already refused, and an array of
    // 2^31 int32 would need 2^33 bytes.
    const Case cases[] = {
        {"mutually containing", ByteWriter().u32(2).u32(0).u8(2).u32(1).u32(1).u32(0).u8(1).u32(3).u32(0),
         "Failed to read types."},
        {"containing itself", ByteWriter().u32(1).u32(0).u8(2).u32(1).u32(0), "Failed to read types."},
        {"member past the table", ByteWriter().u32(1).u32(0).u8(1).u32(1).u32(1), "Failed to read types."},
        {"too many types", ByteWriter().u32(262145), "Type count too long."},
        {"form 4", ByteWriter().u32(1).u32(0).u8(4), "Invalid type form."},
        {"kind 9", ByteWriter().u32(1).u32(0).u8(0).u8(9), "Invalid primitive type id."},
        {"unknown name", ByteWriter().u32(1).u32(1).ascii("Q").u8(0).u8(2), "Invalid type name."},
        {"array of 2^31 int32", ByteWriter().u32(2).u32(0).u8(1).u32(0x80000000).u32(1).u32(0).u8(0).u8(2),
         "Type size too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumo::io::MemoryInputStream input(c.table.data().data(), c.table.data().data() + c.table.size());
        Reader r(tov::ObjectReaderTOV5Stream(input, {}, {}), std::make_shared<ystvm::TypeManager>());
        EXPECT_THROW_MESSAGE(r.readTypes(), ystvm::VMException, c.message);
    }
}

// Both saved types are named "Id", but only the int32 one matches the current kind, so only it
// loads as the current type object. The int64 one gets its own loaded type, while targetType still
// maps it to the current Id, the type its values convert into. Index 2 lies past the two saved
// types.
TEST(ObjectReaderTest, NamedPrimitivesAreTheCurrentTypeWhenTheKindAgrees) {
    const ystvm::TypePtr id = prim(ystvm::kKindInt32);
    const TypesPtr types = typesWith({{"Id", id}});
    ByteWriter w;
    w.u32(2);
    str(w, "Id").u8(0).u8(2);
    str(w, "Id").u8(0).u8(3);
    w.u32(0);
    lumo::io::MemoryInputStream in(w.data().data(), w.data().data() + w.size());
    Reader reader(tov::ObjectReaderTOV5Stream(in, {}, {}), types);
    reader.readTypes();
    EXPECT_EQ(reader.loadedType(0), id);
    EXPECT_NE(reader.loadedType(1), id);
    EXPECT_EQ(reader.targetType(1), id);
    EXPECT_THROW_MESSAGE(reader.targetType(2), ystvm::VMException, "Invalid type id loaded.");
}

// The first three cases fail on count, index or size checks. The rest declare counts or lengths
// the data cannot hold and must end in the stream's IOFormatException when the bytes run out. A
// count of 10485760 objects passes the check that 10485761 fails.
TEST(ObjectReaderTest, DamagedCountsAndSizesFailWithoutLargeAllocations) {
    struct Case {
        const char* what;
        ByteWriter graph;
        const char* message;  // null: short data
    };
    const Case cases[] = {
        {"too many objects", ByteWriter().u32(0).u32(10485761), "Object count too long."},
        {"object type past the table", ByteWriter().u32(0).u32(1).u32(0), "Invalid type id loaded."},
        {"array of 2^31 bytes", ByteWriter().u32(2).u32(0).u8(1).u32(0x80000000).u32(1).u32(0).u8(0).u8(0)
                                    .u32(1).u32(0).zeros(100),
         "Type size too large."},
        {"many objects, little data", ByteWriter().u32(1).u32(0).u8(0).u8(0).u32(10485760).u32(0).u8(1), nullptr},
        {"huge tuple, little data", ByteWriter().u32(1).u32(0).u8(2).u32(0xFFFFFFFF).u32(0), nullptr},
        {"huge record, little data", ByteWriter().u32(1).u32(0).u8(3).u32(0xFFFFFFFF).u32(0), nullptr},
        {"long name", ByteWriter().u32(1).u32(1048577), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message) {
            EXPECT_THROW_MESSAGE(readGraph(c.graph.data(), nullptr), ystvm::VMException, c.message);
        } else {
            EXPECT_THROW(readGraph(c.graph.data(), nullptr), lumo::io::IOFormatException);
        }
    }
}

// The element type is an empty tuple of size 0, so the whole object has size 0. The hook sits on
// an unrelated int32 and fails the test if it is ever called, and reading must finish despite the
// 2^32 - 1 elements.
TEST(ObjectReaderTest, EmptyElementsOfAHugeArrayAreCheckedOnce) {
    // An array of 2^32 - 1 empty tuples, with a hook installed on another type.
    ByteWriter w;
    w.u32(2);
    str(w, "").u8(1).u32(0xFFFFFFFF).u32(1);
    str(w, "").u8(2).u32(0);
    w.u32(1).u32(0);
    lumo::io::MemoryInputStream in(w.data().data(), w.data().data() + w.size());
    Reader reader(tov::ObjectReaderTOV5Stream(in, {}, {}), nullptr);
    const ystvm::TypePtr other = prim(ystvm::kKindInt32);
    reader.setHook(other.get(), [](auto&, auto*, auto, auto*, auto*) { FAIL(); });
    reader.readTypes();
    reader.readObjects();
    EXPECT_EQ(reader.objectAt(0)->size(), 0u);
}

// With a hook on the empty type, each of the five elements reaches it. The writer's hook appends
// bytes 1 to 5 at the end of the stream, and the reader's hook takes them back in the same order.
TEST(ObjectGraphHookTest, EmptyElementsWithAHookAreEachHooked) {
    const auto empty = vmtest::tuple({});
    const auto list = ystvm::makeArrayType(empty, 5);
    const TypesPtr types = typesWith({{"Empty", empty}, {"List", list}});
    Graph g;
    ystvm::Object* o = g.add(list);

    lumo::io::ByteArrayOutputStream out;
    Writer writer(tov::ObjectWriterTOV5Stream(out, {}, {}), types);
    int written = 0;
    writer.setHook(empty.get(), [&](tov::ObjectWriterTOV5Stream& stream, ystvm::Object*, std::uint32_t,
                                    const ystvm::Type*) { stream.writeByte(static_cast<std::uint8_t>(++written)); });
    writer.addObject(o);
    writer.collectObjects();
    writer.collectTypes();
    writer.writeTypes();
    writer.writeObjects();
    EXPECT_EQ(written, 5);
    EXPECT_EQ(Bytes(out.data() + out.size() - 5, out.data() + out.size()), (Bytes{1, 2, 3, 4, 5}));

    lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
    Reader reader(tov::ObjectReaderTOV5Stream(in, {}, {}), types);
    Bytes seen;
    reader.setHook(empty.get(), [&](tov::ObjectReaderTOV5Stream& stream, ystvm::Object*, std::uint32_t,
                                    const ystvm::Type*, const ystvm::Type*) { seen.push_back(stream.readByte()); });
    reader.readTypes();
    reader.readObjects();
    EXPECT_EQ(seen, (Bytes{1, 2, 3, 4, 5}));
}

// The saved tuple holds the named ___ResourceId first and an unnamed int32 second. The hook on the
// current id type reads the string "res5" and stores its length, 4, while the second member loads
// its plain 6. The saved type handed to the hook is id itself, because a named primitive of the
// same kind loads as the current type object.
TEST(ObjectReaderTest, HooksReadTheValuesOfTheirCurrentType) {
    const ystvm::TypePtr id = prim(ystvm::kKindInt32);
    const TypesPtr types = typesWith({{"___ResourceId", id}});
    ByteWriter w;
    w.u32(3);
    str(w, "").u8(2).u32(2).u32(1).u32(2);
    str(w, "___ResourceId").u8(0).u8(2);
    str(w, "").u8(0).u8(2);
    w.u32(1).u32(0);
    str(w, "res5").i32(6);
    lumo::io::MemoryInputStream in(w.data().data(), w.data().data() + w.size());
    Reader reader(tov::ObjectReaderTOV5Stream(in, {}, {}), types);
    const ystvm::Type* seenSaved = nullptr;
    reader.setHook(id.get(), [&](tov::ObjectReaderTOV5Stream& stream, ystvm::Object* object, std::uint32_t offset,
                                 const ystvm::Type* saved, const ystvm::Type*) {
        seenSaved = saved;
        put<std::int32_t>(object, offset, static_cast<std::int32_t>(stream.readString().size()));
    });
    reader.readTypes();
    reader.readObjects();
    EXPECT_EQ(seenSaved, id.get());
    EXPECT_EQ(get<std::int32_t>(reader.objectAt(0).get(), 0), 4);
    EXPECT_EQ(get<std::int32_t>(reader.objectAt(0).get(), 4), 6);
}

}  // namespace
