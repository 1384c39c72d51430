/*
 * Checks the conversion of a string object, a primitive array, to narrow and wide text. Each code
 * page works only on arrays of the element width the cases pair with it: 932 with int8, 1200 with
 * int16 and 12000 with int32. A mismatched width, a null object or a non-array object gives empty
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/VmString.h"
#include "tests/scenario/VmTypeFixtures.h"

using namespace ystvm;

namespace {

// A string object of `count` units of `kind` holding `bytes`.
ObjectPtr makeString(std::int32_t kind, std::uint32_t count, const std::vector<std::uint8_t>& bytes) {
    ObjectPtr object = Object::create(makeArrayType(vmtest::prim(kind), count));
    // Copies at most the object's size, so a byte list longer than count units is cut off rather
    // than written past the data.
    std::memcpy(object->data(), bytes.data(), std::min<std::size_t>(bytes.size(), object->size()));
    return object;
}

TEST(VmStringTest, NarrowTextTakesTheLowByteOfUnitsOfTheCodePagesWidth) {
    const ObjectPtr narrow = makeString(kKindInt8, 3, {'a', 0x82, 'c'});
    const ObjectPtr wide = makeString(kKindInt16, 2, {0x42, 0x30, 'z', 0});
    const ObjectPtr wider = makeString(kKindInt32, 1, {0x41, 0xF6, 0x01, 0});
    const struct {
        const Object* object;
        std::int32_t codePage;
        std::string expected;
    } cases[] = {
        {narrow.get(), 932, "a\x82"
                            "c"},
        {narrow.get(), 1200, ""},
        {wide.get(), 1200, "\x42z"},
        {wide.get(), 932, ""},
        {wider.get(), 12000, "\x41"},
        {wider.get(), 1200, ""},
        {nullptr, 932, ""},
    };
    // Streams the code page so a failing row can be told apart, since several rows share one
    // object.
    for (const auto& c : cases) EXPECT_EQ(tov::vmStringToString(c.object, c.codePage), c.expected) << c.codePage;

    const ObjectPtr notAnArray = Object::create(vmtest::prim(kKindInt8));
    EXPECT_EQ(tov::vmStringToString(notAnArray.get(), 932), "");
}

TEST(VmStringTest, WideTextDecodesTheUnitsInTheCodePage) {
    EXPECT_EQ(tov::vmStringToWString(makeString(kKindInt16, 2, {0x42, 0x30, 'z', 0}).get(), 1200), u"\u3042z");
    EXPECT_EQ(tov::vmStringToWString(makeString(kKindInt32, 1, {0x00, 0xF6, 0x01, 0}).get(), 12000), u"\U0001F600");
    EXPECT_EQ(tov::vmStringToWString(makeString(kKindInt8, 2, {0x82, 0xA0}).get(), 932), u"\u3042");
    // These are the same two bytes the row above decodes, but they give empty text because code
    // page 1200 pairs with int16 units, not int8.
    EXPECT_EQ(tov::vmStringToWString(makeString(kKindInt8, 2, {0x82, 0xA0}).get(), 1200), u"");
    EXPECT_EQ(tov::vmStringToWString(nullptr, 932), u"");
}

}  // namespace
