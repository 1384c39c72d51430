// The option tree: reading every node kind, map order and duplicates, limits,
// and the typed lookups with their defaults.

#include <gtest/gtest.h>

#include "platform/io/IOException.h"
#include "scenario/file/SecFormat.h"
#include "scenario/file/SecOption.h"
#include "tests/scenario/SecFileFixture.h"

namespace {

using velmarin::test::ByteWriter;
using velmarin::test::OptionNode;
using velmarin::test::ScenarioBuilder;

// The node is written under a code page and read back under the same one, so text round-trips
// through matching encodings.
tov::SecOptionPtr readNode(const OptionNode& node, std::uint32_t codePage = 65001) {
    ByteWriter out;
    node.write(out, codePage);
    lumo::io::MemoryInputStream in(out.data().data(), out.data().data() + out.size());
    return tov::readOptionNode(in, static_cast<std::int32_t>(codePage));
}

// Hand-built bytes are read as one node, with code page 0.
tov::SecOptionPtr readBytes(const std::vector<std::uint8_t>& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return tov::readOptionNode(in, 0);
}

// The keys come out in the map's own iteration order, which the ordering test checks.
std::vector<std::string> keysOf(const tov::SecOptionMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.entries) keys.push_back(key);
    return keys;
}

class SecOptionFileTest : public sectest::SecFileTest {};

// One map holds every node kind, with nested tuples and maps, and is read through a whole scenario
// file rather than the bare node reader.
TEST_F(SecOptionFileTest, EveryNodeKindComesBackFromTheFile) {
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder()
                                 .codePages(65001, 0, 0)
                                 .options(OptionNode::map({
                                     {"Title", OptionNode::text(u"Caf\u00e9 \u3042")},
                                     {"Version", OptionNode::integer(-123456)},
                                     {"Start", OptionNode::label(4096)},
                                     {"Icon", OptionNode::resource(2)},
                                     {"Blob", OptionNode::binary(std::string("\0\x01\xff", 3))},
                                     {"List", OptionNode::tuple({OptionNode::integer(1), OptionNode::text(u"two"),
                                                                 OptionNode::tuple({})})},
                                     {"Sub", OptionNode::map({{"Depth", OptionNode::integer(2)}})},
                                     {"Empty", OptionNode::map({})},
                                 }))
                                 .build()));
    EXPECT_EQ(reader.getOptionString("Title", u"none"), u"Caf\u00e9 \u3042");
    EXPECT_EQ(reader.getOptionInt("Version", 0), -123456);

    const auto root = reader.options();
    ASSERT_NE(root, nullptr);
    // Labels, resources and binaries have no typed lookup on the reader, so the test casts the
    // found node instead.
    const auto label = std::dynamic_pointer_cast<tov::SecOptionLabel>(root->find("Start"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->value, 4096);
    const auto resource = std::dynamic_pointer_cast<tov::SecOptionResource>(root->find("Icon"));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->value, 2);
    const auto blob = std::dynamic_pointer_cast<tov::SecOptionBinary>(root->find("Blob"));
    ASSERT_NE(blob, nullptr);
    // Binary data keeps embedded zero and 0xFF bytes, which is why the expected string is given an
    // explicit length of three.
    EXPECT_EQ(blob->value, std::string("\0\x01\xff", 3));

    const auto list = reader.getOptionTuple("List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->elements.size(), 3u);
    EXPECT_EQ(tov::castToOptionInteger(list->elements[0])->value, 1);
    EXPECT_EQ(tov::castToOptionString(list->elements[1])->value, u"two");
    EXPECT_TRUE(tov::castToOptionTuple(list->elements[2])->elements.empty());

    const auto sub = reader.getOptionMap("Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(tov::getOptionInt(sub, "Depth", 0), 2);
    EXPECT_TRUE(reader.getOptionMap("Empty")->entries.empty());
    // Asking for the wrong class gives nothing.
    EXPECT_EQ(reader.getOptionMap("List"), nullptr);
    EXPECT_EQ(reader.getOptionTuple("Sub"), nullptr);
    EXPECT_EQ(reader.getOptionTuple("Missing"), nullptr);
}

TEST_F(SecOptionFileTest, LookupsWithoutOptionsOrReaderGiveDefaults) {
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder().build()));
    const std::u16string fallback = u"fallback";
    EXPECT_EQ(reader.getOptionInt("Anything", 42), 42);
    // With no options, getOptionString returns the caller's own default object by reference. The
    // default must therefore outlive the returned reference.
    EXPECT_EQ(&reader.getOptionString("Anything", fallback), &fallback);
    EXPECT_EQ(reader.getOptionMap("Anything"), nullptr);
    EXPECT_EQ(reader.getOptionTuple("Anything"), nullptr);
    // A null reader and a null map give the defaults too.
    EXPECT_EQ(tov::getOptionInt(static_cast<const tov::SecReader*>(nullptr), "x", 7), 7);
    EXPECT_EQ(&tov::getOptionString(static_cast<const tov::SecReader*>(nullptr), "x", fallback), &fallback);
    EXPECT_EQ(tov::getOptionInt(tov::SecOptionMapPtr(), "x", 9), 9);
    EXPECT_EQ(tov::getOptionString(tov::SecOptionMapPtr(), "x", u"d"), u"d");
}

TEST_F(SecOptionFileTest, RootThatIsNotAMapIsRefused) {
    tov::SecReader reader;
    // The option root must be a map. A tuple at the root fails the whole open.
    EXPECT_FALSE(open(reader, ScenarioBuilder().options(OptionNode::tuple({})).build()));
}

TEST(SecOptionTest, MapKeysAreOrderedAsBytesAndTheFirstDuplicateStays) {
    const auto map = tov::castToOptionMap(readNode(OptionNode::map({
        {"b", OptionNode::integer(1)},
        {"a", OptionNode::integer(2)},
        {"ab", OptionNode::integer(3)},
        {"\xe3", OptionNode::integer(4)},  // above every ASCII byte
        {"a", OptionNode::integer(5)},
        // A losing duplicate with children of its own is read through and dropped.
        {"ab", OptionNode::map({{"x", OptionNode::tuple({OptionNode::integer(1), OptionNode::map({})})}})},
    })));
    ASSERT_NE(map, nullptr);
    // Keys are sorted by unsigned byte value: "a", then "ab", then "b", with the 0xE3 key last.
    EXPECT_EQ(keysOf(*map), (std::vector<std::string>{"a", "ab", "b", "\xe3"}));
    // For "a" and "ab", the first values read (2 and 3) are kept and the later duplicates are
    // dropped.
    EXPECT_EQ(tov::getOptionInt(map, "a", 0), 2);
    EXPECT_EQ(tov::getOptionInt(map, "ab", 0), 3);
}

TEST(SecOptionTest, TypedLookupsGiveDefaultsForOtherKinds) {
    const auto map = tov::castToOptionMap(readNode(OptionNode::map({
        {"int", OptionNode::integer(10)},
        {"str", OptionNode::text(u"text")},
        {"label", OptionNode::label(20)},
        {"res", OptionNode::resource(30)},
    })));
    struct Case {
        const char* key;
        std::int32_t expectedInt;
        std::u16string expectedString;
    };
    // getOptionInt answers only for integer nodes and getOptionString only for strings. Labels and
    // resources carry numbers too, but they still give the default.
    const Case cases[] = {
        {"int", 10, u"def"}, {"str", -1, u"text"}, {"label", -1, u"def"}, {"res", -1, u"def"}, {"none", -1, u"def"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tov::getOptionInt(map, c.key, -1), c.expectedInt) << c.key;
        EXPECT_EQ(tov::getOptionString(map, c.key, u"def"), c.expectedString) << c.key;
    }
    EXPECT_EQ(tov::castToOptionMap(map->find("int")), nullptr);
    EXPECT_EQ(tov::castToOptionInteger(map->find("none")), nullptr);
}

TEST(SecOptionTest, StringAndBinaryLengthLimits) {
    // The string limit is 1048576 bytes, inclusive. The text is ASCII, so the decoded length
    // equals the byte count.
    EXPECT_EQ(tov::castToOptionString(readNode(OptionNode::textBytes(std::string(1048576, 'x'))))->value.size(),
              1048576u);
    EXPECT_THROW(readNode(OptionNode::textBytes(std::string(1048577, 'x'))), lumo::io::IOFormatException);
    EXPECT_EQ(std::dynamic_pointer_cast<tov::SecOptionBinary>(readNode(OptionNode::binary(std::string(65536, 'b'))))
                  ->value.size(),
              65536u);
    // Binary values allow up to 65536 bytes, and one more byte is refused.
    EXPECT_THROW(readNode(OptionNode::binary(std::string(65537, 'b'))), lumo::io::IOFormatException);
    // A map key has the string limit too.
    EXPECT_THROW(readNode(OptionNode::map({{std::string(1048577, 'k'), OptionNode::integer(0)}})),
                 lumo::io::IOFormatException);
}

TEST(SecOptionTest, MalformedNodes) {
    // An unknown kind is an I/O error of its own, not a format error.
    try {
        // Kind 7, followed by four bytes, is outside the known kinds.
        readBytes({7, 0, 0, 0, 0});
        ADD_FAILURE() << "kind 7 accepted";
    } catch (const lumo::io::IOFormatException&) {
        ADD_FAILURE() << "kind 7 refused as a format error";
    } catch (const lumo::io::IOException&) {
    }
    // A map that ends inside its entry, after the key.
    EXPECT_THROW(readBytes({0, 1, 0, 0, 0, 1, 0, 0, 0, 'k'}), lumo::io::IOFormatException);
    // No kind byte at all; a count cut short; an integer cut short.
    EXPECT_THROW(readBytes({}), lumo::io::IOFormatException);
    // Kind 1 (a tuple) has its four-byte count cut to two bytes.
    EXPECT_THROW(readBytes({1, 2, 0}), lumo::io::IOFormatException);
    // Kind 2 (an integer) has only three of its four bytes.
    EXPECT_THROW(readBytes({2, 1, 2, 3}), lumo::io::IOFormatException);
    // A string whose count claims more than the data holds.
    EXPECT_THROW(readBytes({3, 0, 0, 1, 0, 'a'}), lumo::io::IOFormatException);
    // A tuple claiming four billion elements with one present.
    EXPECT_THROW(readBytes({1, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0}), lumo::io::IOFormatException);
}

TEST(SecOptionTest, DeepNestingIsReadAndReleasedWithoutRecursion) {
    // Half a million nested one-element tuples, then an integer.
    constexpr std::size_t kDepth = 500000;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kDepth * 5 + 5);
    // Each level is five bytes, kind 1 with a count of one. The final integer node is kind 2 with
    // the value 9.
    for (std::size_t i = 0; i < kDepth; ++i) bytes.insert(bytes.end(), {1, 1, 0, 0, 0});
    bytes.insert(bytes.end(), {2, 9, 0, 0, 0});
    tov::SecOptionPtr root = readBytes(bytes);
    const tov::SecOption* node = root.get();
    // The check walks the tree with a loop, so the test itself never recurses half a million
    // levels.
    for (std::size_t i = 0; i < kDepth; ++i) {
        const auto* tuple = dynamic_cast<const tov::SecOptionTuple*>(node);
        ASSERT_NE(tuple, nullptr);
        ASSERT_EQ(tuple->elements.size(), 1u);
        node = tuple->elements[0].get();
    }
    ASSERT_NE(dynamic_cast<const tov::SecOptionInteger*>(node), nullptr);
    EXPECT_EQ(dynamic_cast<const tov::SecOptionInteger*>(node)->value, 9);
    // Destroying the root here frees every level before the next read.
    root.reset();
    // Cut short, the partial tree is released on the way out.
    bytes.pop_back();
    // With the last byte dropped, the integer at the bottom is cut short, so the read fails after
    // every tuple above it has been built.
    EXPECT_THROW(readBytes(bytes), lumo::io::IOFormatException);
}

}  // namespace
