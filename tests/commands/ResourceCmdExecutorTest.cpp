/*
 * Tests the resource commands through a ResourceCmdWorld scenario. 0x30 stores how many given
 * indexes are already marked as seen, 0x31 branches on whether every given index was seen, and
 * 0x32 marks indexes. A target outside the code stops the decoder as a fault. Each case builds a
 * code stream, runs it until the decoder stops, and checks variables, visited text units, stop
 * reasons and the read-check list, which must also survive a save and load. A native query bound
 * under three import keys is checked for its result and its stack checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecOption.h"
#include "tests/commands/ResourceCmdWorld.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/LogCapture.h"

namespace resourcecmdtest {
namespace {

using Operands = std::vector<std::pair<std::uint8_t, std::int32_t>>;

// Writes each pair as an integer operand in the given order, so a repeated key is written twice;
// returns the stream so calls can be chained.
CodeStream& intOperands(CodeStream& s, const Operands& operands) {
    for (const auto& [key, value] : operands) s.intOperand(key, value);
    return s;
}

// Gives one character per resource index from 0 to kResourceCount - 1; marks on 1 and 7 give
// "01000001".
std::string seenOf(const tov::ResourceReadCheckList& marks) {
    std::string text;
    for (std::int32_t i = 0; i < kResourceCount; ++i) text += marks.isUsed(i) ? '1' : '0';
    return text;
}

TEST(ResourceCmdExecutorTest, CountsTheSeenIndexOperands) {
    struct Case {
        Operands indexes;
        std::int32_t count;
    };
    const Case cases[] = {
        {{{1, 5}, {2, 5}}, 2},                      // given twice, counted twice
        {{{1, 5}, {3, 1}, {1, 0}}, 2},              // 0 is not seen
        {{{1, -1}, {2, kResourceCount}, {3, 5}}, 1},  // negative and beyond the table
        {{}, 0},
    };
    // With indexes 1 and 5 marked, the count is the number of operands naming a marked index:
    // {1,5},{3,1},{1,0} names 5 and 1 but not 0, so it gives 2.
    for (const Case& c : cases) {
        CodeStream s;
        s.command(0x30).operand(0, ref(0));
        // Key 9 is not one of the index keys; its expression stores 4 into n1, and that store
        // proves the operand is still evaluated.
        intOperands(s, c.indexes).operand(9, ref(1) + "\nPUSH_I32 4\nSTORE_I32").end();
        // Without a variable nothing is stored.
        s.command(0x30).intOperand(1, 5).end().unit(26);
        ResourceCmdWorld world(s.bytes);
        world.marks.markUsed(1);
        world.marks.markUsed(5);
        world.run();
        EXPECT_EQ(world.intVariable(0), c.count) << c.indexes.size();
        EXPECT_EQ(world.intVariable(1), 4) << "the unknown key is evaluated";
        // Reason 1 is a run that reaches the end unit (26), unlike reason 0 for the faults at the
        // end of this file.
        EXPECT_EQ(world.stops.reasons, (std::vector<std::int32_t>{1}));
    }
}

TEST(ResourceCmdExecutorTest, BranchesOnWhetherEveryIndexWasSeen) {
    struct Case {
        Operands indexes;
        bool allTarget;
        bool notAllTarget;
        const char16_t* visited;
    };
    const Case cases[] = {
        {{{2, kResourceCount}}, true, true, u"B"},  // beyond the table: not seen
        {{}, true, true, u"A"},
        {{{2, 5}, {3, 5}, {4, 1}}, true, true, u"A"},
        {{{2, 5}, {4, -1}}, true, true, u"B"},
        {{{2, 5}}, false, true, u"G"},  // no target for the outcome: on after the command
        {{{2, 0}}, true, false, u"G"},
    };
    // With 1 and 5 marked, the command goes to the first target (A) when all indexes were seen and
    // to the second (B) otherwise; an empty list counts as all seen, and -1 or kResourceCount
    // counts as unseen.
    for (const Case& c : cases) {
        ResourceCmdWorld world(branchingStream([&](CodeStream& s, std::int32_t all, std::int32_t notAll) {
            s.command(0x31);
            intOperands(s, c.indexes);
            if (c.notAllTarget) s.operand(1, codeAt(notAll));
            if (c.allTarget) s.operand(0, codeAt(all));
            s.end();
        }));
        world.marks.markUsed(1);
        world.marks.markUsed(5);
        world.run();
        EXPECT_EQ(world.visited(), c.visited) << c.indexes.size() << c.allTarget << c.notAllTarget;
        EXPECT_EQ(world.stops.reasons, (std::vector<std::int32_t>{1}));
    }
}

TEST(ResourceCmdExecutorTest, MarksIndexesInRangeOrAllAndTheListSavesThem) {
    struct Case {
        std::vector<std::pair<std::uint8_t, std::string>> operands;
        const char* seen;
    };
    const Case cases[] = {
        {{{3, "PUSH_I32 0"}}, "00000000"},
        {{}, "00000000"},
        {{{0, "PUSH_I32 1"}, {2, "PUSH_I32 7"}, {1, "PUSH_I32 -3"}, {0, "PUSH_I32 8"}, {1, "PUSH_I32 1"}}, "01000001"},
        {{{0, "PUSH_I32 6"}, {3, "PUSH_I32 1"}}, "11111111"},
    };
    // Key 3 with a nonzero value marks every index and with 0 marks none; an index of -3 or 8
    // marks nothing.
    for (const Case& c : cases) {
        CodeStream s;
        s.command(0x32);
        for (const auto& [key, source] : c.operands) s.operand(key, source);
        s.end().unit(26);
        ResourceCmdWorld world(s.bytes);
        world.run();
        EXPECT_EQ(seenOf(world.marks), c.seen);

        // The read list keeps them over a save and a load.
        lumo::io::ByteArrayOutputStream out;
        world.marks.save(out);
        // The list is rebuilt over the same reader, and the stream reads back exactly the bytes
        // that were saved.
        tov::ResourceReadCheckList loaded(*world.reader);
        lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
        ASSERT_TRUE(loaded.load(in));
        EXPECT_EQ(seenOf(loaded), c.seen);
    }
}

// The three identifiers of the one query.
const std::string kSeenKeys[] = {
    tov::makeNativeKey(0xC6649D54, 0xA341, 0x459F, {0xBD, 0x5B, 0x9F, 0x78, 0x82, 0x5E, 0x33, 0x3A}),
    tov::makeNativeKey(0x8AC87D14, 0x5FC2, 0x4BB9, {0xB4, 0x02, 0x9F, 0xB6, 0x70, 0x84, 0xF9, 0x49}),
    tov::makeNativeKey(0xF481CDC6, 0xCB9D, 0x4B51, {0x89, 0xD7, 0x03, 0xF7, 0xF6, 0xB8, 0x44, 0xD7}),
};

TEST(ResourceCmdExecutorTest, TheQueryAnswersUnderEachIdentifierAndChecksItsStack) {
    ResourceCmdWorld world({26});
    world.marks.markUsed(5);
    tov::NativeFunctionManager natives;
    tov::initResourceFunctions(natives, world.marks);
    auto imports = std::make_shared<tov::SecOptionTuple>();
    for (const std::string& key : kSeenKeys) imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(key));
    ASSERT_TRUE(natives.bindImportFunctions(imports));
    // Each of the three keys is called by its import entry. The first slot becomes 1 only when the
    // argument is a marked index (5), so the 9 pushed first is replaced by 0.
    for (int entry = 0; entry < 3; ++entry) {
        const auto call = [&](const std::string& pushes) {
            return vmtest::VmRun().outcome(pushes + "\nPUSH_ZERO\nCALL_NATIVE 3, " + std::to_string(entry) + "\nHALT",
                                           &natives);
        };
        // Result slot, argument, the call's own slot.
        EXPECT_EQ(call("PUSH_ZERO\nPUSH_I32 5"), "1 5 0") << entry;
        EXPECT_EQ(call("PUSH_I32 9\nPUSH_I32 4"), "0 4 0") << entry;
        EXPECT_EQ(call("PUSH_ZERO\nPUSH_I32 -1"), "0 -1 0") << entry;
        // One value below the call's slot is too few, and an F64 argument is rejected rather than
        // converted.
        EXPECT_EQ(call("PUSH_I32 5"), "error: Short stack size.") << entry;
        EXPECT_EQ(call("PUSH_ZERO\nPUSH_F64 5.0"), "error: Type mismatch.") << entry;
    }
}

// A target beyond the end of the code, or one that gives no code position,
// is logged once, with the command's code or position, and stops the
// scenario as a fault.
TEST(ResourceCmdExecutorTest, TargetsOutsideTheCodeStopTheScenario) {
    auto log = velmarin::test::captureLog(u"ResourceCmdTest", 2);
    struct Case {
        std::uint16_t command;
        std::uint8_t key;
        const char* target;
        const char16_t* logged;
    };
    const Case cases[] = {
        {0x31, 0, "PUSH_CODE 5000", u"0x31 goes to position 5000"},
        {0x34, 3, "PUSH_CODE 5000", u"0x34 goes to position 5000"},
        {0x31, 0, "PUSH_I32 7", u"The command at position 1 has no code position"},
        {0x34, 3, "PUSH_I32 7", u"The command at position 1 has no code position"},
    };
    for (const Case& c : cases) {
        CodeStream s;
        // Unit A comes before the command and B after it, so if only A is visited, the scenario
        // stopped at the command.
        s.unit('A').command(c.command).operand(c.key, c.target).end().unit('B').unit(26);
        // The capture is cleared so that each case counts only its own logged line.
        log->lines.clear();
        ResourceCmdWorld world(s.bytes);
        world.run();
        EXPECT_EQ(world.visited(), u"A") << c.command;
        EXPECT_EQ(world.stops.reasons, (std::vector<std::int32_t>{0})) << c.command;
        EXPECT_TRUE(world.decoder.stoppedByFault()) << c.command;
        ASSERT_EQ(log->lines.size(), 1u) << c.command;
        EXPECT_NE(log->lines[0].find(c.logged), std::u16string::npos) << lumo::text::utf16ToUtf8(log->lines[0]);
    }
}

}  // namespace
}  // namespace resourcecmdtest
