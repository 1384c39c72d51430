// Code pointers and graph streams over a scenario opened from a file: the
// options, code and zones come from the scenario reader.

#include <gtest/gtest.h>

#include <memory>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/LimitedSizeInputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/code/CodePointer.h"
#include "scenario/code/ObjectStreamTOV5.h"
#include "tests/scenario/SecFileFixture.h"

namespace {

using namespace velmarin::test;

// Brings in the fixture that builds scenario files and opens them with a reader.
class CodePointerScenarioTest : public sectest::SecFileTest {};

// The bytes follow a fixed pattern, (i * 7 + 3) cut to a byte, so code[10] is 73 in every call.
std::vector<std::uint8_t> codeBytes() {
    std::vector<std::uint8_t> code(200);
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return code;
}

// The scenario sets only ContextLenBack and CompletelyMatchingLenFore. The other two options come
// back as the defaults 256 and 2.
TEST_F(CodePointerScenarioTest, OptionsCodeAndZonesComeFromTheScenario) {
    tov::SecReader reader;
    ASSERT_TRUE(open(reader, ScenarioBuilder()
                                 .options(OptionNode::map({{"CodePointer", OptionNode::map({
                                                                               {"ContextLenBack", OptionNode::integer(5)},
                                                                               {"CompletelyMatchingLenFore", OptionNode::integer(0)},
                                                                           })}}))
                                 .code(codeBytes())
                                 .zones({{"main", 0, {AnchorBlockDesc{false, 0, 9, {0, 50}}}}, {"tail", 100, {}}}, true)
                                 .build()));
    const tov::CodePointerOptions options = tov::CodePointerOptions::read(reader);
    EXPECT_EQ(options.contextLenBack, 5);
    EXPECT_EQ(options.contextLenFore, 256);
    EXPECT_EQ(options.completelyMatchingLenBack, 2);
    EXPECT_EQ(options.completelyMatchingLenFore, 0);
    // "main" covers 0 to 99 and "tail" covers 100 to the end. At 200, the end of the code, the
    // lookup returns 2, the zone count, meaning no zone.
    EXPECT_EQ(reader.zoneIndexAt(60), 0u);
    EXPECT_EQ(reader.zoneIndexAt(150), 1u);
    EXPECT_EQ(reader.zoneIndexAt(200), 2u);
    EXPECT_EQ(reader.zoneIndexByName("tail"), 1u);

    const tov::CodeSpace space = tov::CodeSpace::of(reader);
    ASSERT_EQ(space.code.size(), 200u);
    EXPECT_EQ(space.code[10], codeBytes()[10]);

    lumo::io::ByteArrayOutputStream out;
    // Position 60 follows the anchor at offset 50 in "main", so it is written as kind 2.
    tov::writeCodePointer(out, space, options, 60);   // anchor 50 of "main"
    // "tail" has no anchors, so position 150 is written as kind 1 with the bytes around it.
    tov::writeCodePointer(out, space, options, 150);  // context in "tail"
    EXPECT_EQ(out.data()[0], 2);
    // The second record starts at byte 17: 1 kind byte, 8 for the name "main", and 4 each for the
    // key and the distance.
    EXPECT_EQ(out.data()[17], 1);
    // The second record is 1 kind byte, 8 for "tail", 12 for the offset and two lengths, 5 bytes
    // back and 50 forward. The forward part stops at the end of the 200-byte code.
    EXPECT_EQ(out.size(), 17u + 1 + 8 + 12 + 5 + 50);
    lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
    EXPECT_EQ(tov::readCodePointer(in, space, options), 60);
    EXPECT_EQ(tov::readCodePointer(in, space, options), 150);
}

TEST_F(CodePointerScenarioTest, GraphStreamsKnowWhatTheirInputHolds) {
    const std::vector<std::uint8_t> bytes(100);
    lumo::io::MemoryInputStream memory(bytes.data(), bytes.data() + bytes.size());
    tov::ObjectReaderTOV5Stream fromMemory(memory, {}, {});
    fromMemory.readUInt32();
    // After a 4-byte read, 100 - 4 = 96 bytes remain. Over the limited stream, the count is 10 - 1
    // = 9.
    EXPECT_EQ(fromMemory.bytesAvailable(), 96u);

    auto inner = std::make_shared<lumo::io::MemoryInputStream>(bytes.data(), bytes.data() + bytes.size());
    lumo::io::LimitedSizeInputStream limited(inner, 10);
    tov::ObjectReaderTOV5Stream fromLimited(limited, {}, {});
    fromLimited.readByte();
    EXPECT_EQ(fromLimited.bytesAvailable(), 9u);

    std::uint8_t buffer[16];
    // Asking for 10 bytes when 9 remain throws instead of returning a short read.
    EXPECT_THROW(fromLimited.readBytes(buffer, 10), lumo::io::IOFormatException);
}

}  // namespace
