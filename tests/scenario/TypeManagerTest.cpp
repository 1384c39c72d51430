/*
 * Checks the virtual machine's type table. Registration hands out consecutive indices from zero,
 * and a name is optional. Lookups by index or by name either return the registered pointer or
 * throw. The second test shows that each refused registration throws before anything is stored: a
 * null pointer, an object already registered, or a name already taken.
 */
#include <gtest/gtest.h>

#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "tests/scenario/VmTypeFixtures.h"

using namespace ystvm;
using vmtest::prim;
using vmtest::record;

namespace {

TEST(VmTypeManagerTest, TypesKeepTheirIndexAndName) {
    TypeManager types;
    TypePtr i32 = prim(kKindInt32);
    TypePtr rec = record({{"a", i32}});
    TypePtr anon = prim(kKindInt8);
    // Indices follow registration order whether or not a name is given, so the unnamed int8 type
    // takes index 1 between the two named ones.
    EXPECT_EQ(types.registerType(i32, "int"), 0u);
    EXPECT_EQ(types.registerType(anon), 1u);
    EXPECT_EQ(types.registerType(rec, "Rec"), 2u);
    EXPECT_EQ(types.typeCount(), 3u);

    EXPECT_EQ(types.typeAt(0), i32);
    EXPECT_EQ(types.typeAt(2), rec);
    EXPECT_EQ(types.findType("Rec"), rec);
    // lookupType is the form that does not throw: an unknown name gives nullptr, while findType
    // throws for the same name below.
    EXPECT_EQ(types.lookupType("int"), i32);
    EXPECT_EQ(types.lookupType("missing"), nullptr);
    EXPECT_EQ(types.typeName(rec.get()), "Rec");
    EXPECT_EQ(types.typeName(anon.get()), "");
    // Registration is by object identity, so a structurally equal type that was never registered
    // has no name.
    TypePtr stranger = prim(kKindInt32);
    EXPECT_EQ(types.typeName(stranger.get()), "");

    EXPECT_THROW_MESSAGE(types.typeAt(3), VMException, "Invalid type index.");
    EXPECT_THROW_MESSAGE(types.findType("missing"), VMException, "Invalid type name.");
    EXPECT_THROW_MESSAGE(types.findType(""), VMException, "Invalid type name.");
}

TEST(VmTypeManagerTest, RefusedRegistrationsLeaveTheTableUnchanged) {
    TypeManager types;
    TypePtr first = prim(kKindInt32);
    types.registerType(first, "T");

    EXPECT_THROW_MESSAGE(types.registerType(nullptr), VMException, "Null type pointer.");
    EXPECT_THROW_MESSAGE(types.registerType(nullptr, "N"), VMException, "Null type pointer.");
    // Registering the same object again is refused even under a new name, and that name is not
    // recorded.
    EXPECT_THROW_MESSAGE(types.registerType(first), VMException, "Type is already registered.");
    EXPECT_THROW_MESSAGE(types.registerType(first, "Other"), VMException, "Type is already registered.");
    TypePtr second = prim(kKindInt32);
    // A name already taken is refused for a new object; the count of 1 and the unchanged lookups
    // below show that nothing of the refused calls remains.
    EXPECT_THROW_MESSAGE(types.registerType(second, "T"), VMException, "Type name duplicated.");
    EXPECT_EQ(types.typeCount(), 1u);
    EXPECT_EQ(types.lookupType("Other"), nullptr);
    EXPECT_EQ(types.typeName(second.get()), "");
    EXPECT_EQ(types.findType("T"), first);

    // Equal but distinct objects are separate entries.
    EXPECT_EQ(types.registerType(second), 1u);
    // An empty name registers unnamed, and any number of types may be unnamed.
    TypePtr third = prim(kKindInt32);
    EXPECT_EQ(types.registerType(third, ""), 2u);
    EXPECT_EQ(types.typeName(third.get()), "");
    EXPECT_EQ(types.typeCount(), 3u);
}

}  // namespace
