// The byte format of saved object graphs, pinned field by field.

#include <gtest/gtest.h>

#include "scenario/vm/RefTarget.h"
#include "tests/scenario/ObjectGraphFixtures.h"
#include "tests/scenario/VmTypeFixtures.h"
#include "tests/support/ByteWriter.h"

namespace {

using namespace graphtest;
using velmarin::test::ByteWriter;
using vmtest::prim;
using vmtest::record;

// Writes a string the way the expected bytes need it: a u32 byte count, then the characters, with
// no terminator.
ByteWriter& writeStr(ByteWriter& w, std::string_view text) { return w.u32(static_cast<std::uint32_t>(text.size())).ascii(text); }

TEST(ObjectWriterTest, SharedObjectIsWrittenOnceAndReferencedByIndex) {
    auto types = std::make_shared<ystvm::TypeManager>();
    const ystvm::TypePtr ref = prim(ystvm::kKindObjectRef);
    const ystvm::TypePtr i32 = prim(ystvm::kKindInt32);
    types->registerType(i32, "Int");
    Graph g;
    ystvm::Object* a = g.add(ref);
    ystvm::Object* b = g.add(ref);
    ystvm::Object* shared = g.add(i32);
    put<std::int32_t>(shared, 0, 77);
    // Both reference objects point at the same Int object, so the writer reaches it along two
    // paths.
    ystvm::PackedObjectPtr(a->data()).store(shared);
    ystvm::PackedObjectPtr(b->data()).store(shared);

    ByteWriter expected;
    // Two types follow. The unnamed reference type comes first because it is reached through a,
    // then the type registered as "Int". Each primitive entry is its name, a zero byte and a
    // one-byte code.
    expected.u32(2);
    writeStr(expected, "").u8(0).u8(6);
    writeStr(expected, "Int").u8(0).u8(2);
    // Three objects, each written as a type index followed by its body. a and b are type 0 and
    // hold object index 2. The shared object is type 1 and holds 77; it appears once although two
    // references reach it.
    expected.u32(3).u32(0).u32(2).u32(0).u32(2).u32(1).i32(77);
    EXPECT_EQ(writeGraph(types, {a, b}), expected.data());
}

TEST(ObjectWriterTest, SelfReferenceAndNullReferences) {
    const ystvm::TypePtr ref = prim(ystvm::kKindObjectRef);
    const auto holder = record({{"self", ref},
                                {"none", ref},
                                {"var", prim(ystvm::kKindValueRef)}});
    Graph g;
    ystvm::Object* o = g.add(holder);
    // Only self is set; none stays null and var keeps its initial bytes.
    ystvm::PackedObjectPtr(o->data()).store(o);

    ByteWriter expected;
    expected.u32(3);
    // The record type is written first: an unnamed entry with 3 members, each given by name and
    // type index. Both object references point at type 1 and the value reference at type 2. All
    // type names are empty because writeGraph gets no type manager here.
    writeStr(expected, "").u8(3).u32(3);
    writeStr(expected, "self").u32(1);
    writeStr(expected, "none").u32(1);
    writeStr(expected, "var").u32(2);
    writeStr(expected, "").u8(0).u8(6);
    writeStr(expected, "").u8(0).u8(7);
    // One object of type 0: self refers to object 0, the null reference is written as 0xFFFFFFFF,
    // and the value reference is a single zero byte.
    expected.u32(1).u32(0).u32(0).u32(0xFFFFFFFF).u8(0);
    EXPECT_EQ(writeGraph(nullptr, {o}), expected.data());
}

TEST(ObjectWriterTest, TypesPrecedeTheirMembersDepthFirst) {
    const ystvm::TypePtr i8 = prim(ystvm::kKindInt8);
    const ystvm::TypePtr f64 = prim(ystvm::kKindDouble);
    const auto inner = vmtest::tuple({f64, i8});
    const auto outer = record({{"t", inner}, {"x", i8}, {"list", ystvm::makeArrayType(inner, 2)}});
    Graph g;
    ystvm::Object* o = g.add(outer);
    lumo::io::ByteArrayOutputStream out;
    Writer writer(tov::ObjectWriterTOV5Stream(out, {}, {}), nullptr);
    writer.addObject(o);
    // collectObjects runs before collectTypes in every test here, so types are gathered from the
    // objects already found.
    writer.collectObjects();
    writer.collectTypes();
    // The expected order is outer, then its first member inner, then inner's members f64 and i8.
    // Member x is i8 again and is not repeated. The array type comes last, and its element inner,
    // already listed, is not repeated either.
    const std::vector<const ystvm::Type*> order = {outer.get(), inner.get(), f64.get(), i8.get(),
                                                   outer->memberType(2).get()};
    EXPECT_EQ(writer.graphTypes(), order);
}

TEST(ObjectWriterTest, ReferencePathsNameMembers) {
    auto types = std::make_shared<ystvm::TypeManager>();
    const ystvm::TypePtr i16 = prim(ystvm::kKindInt16);
    const auto element = record({{"a", prim(ystvm::kKindInt32)}, {"b", i16}});
    const auto list = ystvm::makeArrayType(element, 3);
    types->registerType(list, "List");
    Graph g;
    ystvm::Object* o = g.add(list);

    lumo::io::ByteArrayOutputStream out;
    Writer writer(tov::ObjectWriterTOV5Stream(out, {}, {}), types);
    writer.addObject(o);
    writer.collectObjects();
    writer.collectTypes();
    const std::size_t start = out.size();
    // Each element record holds a 4-byte and a 2-byte int, so it is 6 bytes long: element 2 starts
    // at 12, and its member b at 12 + 4 = 16.
    writer.writeReference(ystvm::RefTarget{o, 2 * 6 + 4, i16.get()});
    writer.writeReference(ystvm::RefTarget{o, 0, list.get()});
    writer.writeReference(ystvm::RefTarget{});

    ByteWriter expected;
    // A present reference to object 0, followed by a path that picks array index 2 and then member
    // "b", closed by 255.
    expected.u8(1).u32(0).u32(0).u8(1).u32(2).u8(3);
    writeStr(expected, "b").u8(255);
    // A target at offset 0 with the list's own type needs no path steps, so 255 follows at once.
    expected.u8(1).u32(0).u32(0).u8(255);
    // An empty target is written as a single zero byte.
    expected.u8(0);
    EXPECT_EQ(Bytes(out.data() + start, out.data() + out.size()), expected.data());
}

TEST(ObjectWriterTest, Failures) {
    const ystvm::TypePtr i32 = prim(ystvm::kKindInt32);
    const auto pair = vmtest::tuple({i32, i32});
    Graph g;
    ystvm::Object* o = g.add(pair);
    ystvm::Object* stranger = g.add(i32);
    lumo::io::ByteArrayOutputStream out;
    Writer writer(tov::ObjectWriterTOV5Stream(out, {}, {}), nullptr);
    writer.addObject(o);
    writer.collectObjects();
    writer.collectTypes();
    // A null pointer maps to -1, while an object never added to the writer throws.
    EXPECT_EQ(writer.objectIndex(nullptr), -1);
    EXPECT_THROW_MESSAGE(writer.objectIndex(stranger), ystvm::VMException, "Fatal: Failed to find object index.");
    // A target whose type is not what the path reaches, or past the object's end.
    EXPECT_THROW_MESSAGE(writer.writeReference(ystvm::RefTarget{o, 8, i32.get()}), ystvm::VMException,
                         "Tuple index out of range.");
    // Offset 4 lies inside the pair, but the member there is Int32, not Int8.
    EXPECT_THROW_MESSAGE(writer.writeReference(ystvm::RefTarget{o, 4, prim(ystvm::kKindInt8).get()}),
                         ystvm::VMException, "");
    // Every element of an empty element type sits at one offset: no index names one.
    const auto empties = ystvm::makeArrayType(vmtest::tuple({}), 4);
    ystvm::Object* e = g.add(empties);
    // An object added after collectObjects is still picked up by the next collectTypes, which
    // gives the array type an index.
    writer.addObject(e);
    writer.collectTypes();
    EXPECT_THROW_MESSAGE(writer.writeReference(ystvm::RefTarget{e, 0, empties->elementType().get()}),
                         ystvm::VMException, "");

    // A writer given a primitive kind it does not know can still collect types; the failure only
    // shows when types or objects are written.
    Writer bad(tov::ObjectWriterTOV5Stream(out, {}, {}), nullptr);
    Graph h;
    bad.addObject(h.add(prim(12)));
    bad.collectTypes();
    EXPECT_THROW_MESSAGE(bad.writeTypes(), ystvm::VMException, "Fatal: Unknown primitive type.");
    EXPECT_THROW_MESSAGE(bad.writeObjects(), ystvm::VMException, "Fatal: Unknown primitive type.");
}

TEST(ObjectWriterTest, HooksReplaceTheValuesOfTheirType) {
    auto types = std::make_shared<ystvm::TypeManager>();
    const ystvm::TypePtr id = prim(ystvm::kKindInt32);
    types->registerType(id, "___ResourceId");
    const auto pair = vmtest::tuple({id, prim(ystvm::kKindInt32)});
    Graph g;
    ystvm::Object* o = g.add(pair);
    put<std::int32_t>(o, 0, 5);
    put<std::int32_t>(o, 4, 6);

    lumo::io::ByteArrayOutputStream out;
    Writer writer(tov::ObjectWriterTOV5Stream(out, {}, {}), types);
    // The hook is keyed by type pointer, so only the member of type id is replaced. The second
    // member is a separate Int32 type and is written as plain bytes.
    writer.setHook(id.get(), [](tov::ObjectWriterTOV5Stream& stream, ystvm::Object* object, std::uint32_t offset,
                                const ystvm::Type*) {
        stream.writeString("res" + std::to_string(get<std::int32_t>(object, offset)));
    });
    writer.addObject(o);
    writer.collectObjects();
    writer.collectTypes();
    writer.writeTypes();
    writer.writeObjects();

    ByteWriter expected;
    expected.u32(3);
    // Three types: the pair with 2 members of types 1 and 2, then id under its registered name,
    // then the unnamed Int32.
    writeStr(expected, "").u8(2).u32(2).u32(1).u32(2);
    writeStr(expected, "___ResourceId").u8(0).u8(2);
    writeStr(expected, "").u8(0).u8(2);
    expected.u32(1).u32(0);
    // Object 0 of type 0: the hooked member is the string "res5" made from the value 5, and the
    // second member stays the 4-byte 6.
    writeStr(expected, "res5").i32(6);
    EXPECT_EQ(Bytes(out.data(), out.data() + out.size()), expected.data());
}

}  // namespace
