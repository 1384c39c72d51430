/*
 * Drives the image resource commands 0x34 and 0x35, and the native image-exists function, over a
 * ResourceCmdWorld. Each command test assembles one code stream ending in unit 26 and then
 * compares int variables 0 to 4, the flag, the visited texts and the stop reasons. presetAll first
 * fills those variables with 7 and the flag with true through an operand key the commands ignore.
 * So a 0 or false read afterwards shows that the command itself wrote it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecOption.h"
#include "tests/commands/ResourceCmdWorld.h"
#include "tests/scenario/VmRunFixture.h"

namespace resourcecmdtest {
namespace {

// Stores 7 into n0 to n5 and true into flag, as an operand the commands do
// not know (evaluated and dropped).
std::string presetAll() {
    std::string source;
    // Variables 0 to 5 each get 7 as a 32-bit store; the flag comes last, as an 8-bit store.
    for (int i = 0; i < 6; ++i) source += ref(i) + "\nPUSH_I32 7\nSTORE_I32\n";
    return source + ref(kFlag) + "\nPUSH_I32 1\nSTORE_I8";
}

// Key 0 gives each image index, key 1 names the loaded count's variable and key 2 the failed
// count's. Duplicates count again: {0, 1, 0} counts 3 loaded. When both targets are present, one
// failure takes a different path from none: {0, -1} reaches B, {0, 1, 0} reaches A. A case missing
// the matching target ({0} without key 3, {-1} without key 4) reaches G.
TEST(ImageResourceCmdExecutorTest, CountsLoadedAndFailedImagesAndTakesOneTarget) {
    struct Case {
        std::vector<std::int32_t> indexes;
        bool loadedTarget;
        bool failedTarget;
        std::int32_t loaded;
        std::int32_t failed;
        const char16_t* visited;
    };
    const Case cases[] = {
        {{}, true, false, 0, 0, u"A"},
        {{0, 1, 0}, true, true, 3, 0, u"A"},
        {{0, -1}, true, true, 1, 1, u"B"},
        // A damaged archive, a missing file and a sound all fail, quietly.
        {{2, 3, 4, 1}, true, true, 1, 3, u"B"},
        {{0}, false, true, 1, 0, u"G"},
        {{-1}, true, false, 0, 1, u"G"},
    };
    for (const Case& c : cases) {
        ResourceCmdWorld world(branchingStream([&](CodeStream& s, std::int32_t loadedAt, std::int32_t failedAt) {
            s.command(0x34);
            // The failed target (key 4) is written before the indexes and the loaded target (key
            // 3) after them, so operand order plainly does not pick the branch.
            if (c.failedTarget) s.operand(4, codeAt(failedAt));
            for (std::int32_t index : c.indexes) s.intOperand(0, index);
            s.operand(1, ref(0)).operand(2, ref(1));
            if (c.loadedTarget) s.operand(3, codeAt(loadedAt));
            // This preset comes after every other operand, yet the counts hold the command's
            // values. For example, the empty case still reads 0 loaded, so the command writes only
            // after its operands have run.
            s.operand(7, presetAll()).end();
        }));
        world.run();
        EXPECT_EQ(world.intVariable(0), c.loaded) << c.indexes.size();
        EXPECT_EQ(world.intVariable(1), c.failed) << c.indexes.size();
        EXPECT_EQ(world.visited(), c.visited) << c.indexes.size();
        // Whatever path is taken, the run stops exactly once, with reason 1.
        EXPECT_EQ(world.stops.reasons, (std::vector<std::int32_t>{1}));
    }
}

// 0x35 writes to the flag whether the key 0 index is a readable image, and writes width, height
// and offset into variables 0 to 3. A missing index or an index that fails gives false and zeros,
// overwriting the preset 7s.
TEST(ImageResourceCmdExecutorTest, ReadsSizeAndOffsetOrFalseAndZeros) {
    struct Case {
        const char* index;  // null: no key 0
        bool exists;
        std::vector<std::int32_t> values;  // width, height, offset x, offset y
    };
    const Case cases[] = {
        {"PUSH_I32 0", true, {4, 3, 5, -2}},
        {"PUSH_I32 1", true, {2, 1, 0, 0}},
        {nullptr, false, {0, 0, 0, 0}},
        {"PUSH_I32 2", false, {0, 0, 0, 0}},
        {"PUSH_I32 4", false, {0, 0, 0, 0}},
        {"PUSH_I32 99", false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CodeStream s;
        s.command(0x35).operand(9, presetAll());
        // Keys 2 to 5 map to variables 0 to 3 in order, so variable 4 stays unnamed and keeps its
        // 7.
        for (int key = 2; key <= 5; ++key) s.operand(static_cast<std::uint8_t>(key), ref(key - 2));
        s.operand(1, ref(kFlag));
        if (c.index) s.operand(0, c.index);
        s.end().unit(26);
        ResourceCmdWorld world(s.bytes);
        world.run();
        const std::string label = c.index ? c.index : "no index";
        EXPECT_EQ(world.flag(), c.exists) << label;
        EXPECT_EQ((std::vector<std::int32_t>{world.intVariable(0), world.intVariable(1), world.intVariable(2),
                                             world.intVariable(3)}),
                  c.values)
            << label;
        EXPECT_EQ(world.intVariable(4), 7) << "variables that no operand names stay";
        EXPECT_EQ(world.stops.reasons, (std::vector<std::int32_t>{1}));
    }
}

TEST(ImageResourceCmdExecutorTest, ImageResourceExistsAnswersAndChecksItsStack) {
    ResourceCmdWorld world({26});
    tov::NativeFunctionManager natives;
    tov::initImageResourceFunctions(natives, *world.reader);
    auto imports = std::make_shared<tov::SecOptionTuple>();
    imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(
        tov::makeNativeKey(0x1C609885, 0xBA7B, 0x4B03, {0xBA, 0xE7, 0x92, 0xFC, 0xCC, 0xE3, 0x84, 0xB3})));
    ASSERT_TRUE(natives.bindImportFunctions(imports));
    const auto call = [&](const std::string& pushes) {
        return vmtest::VmRun().outcome(pushes + "\nPUSH_ZERO\nCALL_NATIVE 3, 0\nHALT", &natives);
    };
    // Only indexes 0 and 1, the ones the count test loads, answer 1. The outcome shows the answer,
    // then the index, then 0; for example, index 2 gives "0 2 0".
    for (const auto& [index, answer] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {-1, 0}, {2, 0}, {3, 0}, {4, 0}})
        EXPECT_EQ(call("PUSH_I32 8\nPUSH_I32 " + std::to_string(index)),
                  std::to_string(answer) + " " + std::to_string(index) + " 0");
    // A single pushed value before PUSH_ZERO is too few for the call, and a float where an int is
    // expected is rejected.
    EXPECT_EQ(call("PUSH_I32 0"), "error: Short stack size.");
    EXPECT_EQ(call("PUSH_ZERO\nPUSH_F64 0.5"), "error: Type mismatch.");
}

}  // namespace
}  // namespace resourcecmdtest
