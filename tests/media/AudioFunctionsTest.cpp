/*
 * Tests the scenario natives that drive the audio manager by running small VM programs against
 * them. SetUp registers the handlers on a NativeFunctionManager and binds them through an import
 * tuple of binary keys, so the position in kNatives becomes the index a program calls. callWith
 * builds the program text and returns the stack the VM leaves, or its fault. Each test then checks
 * that stack, the calls the recording player logged, and the manager's sound table. AudioWorld
 * gives every test a fresh manager, player and fake clock, but one natives table serves all calls
 * within a test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "media/manager/AudioFunctions.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecOption.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/scenario/VmValueFixture.h"

namespace audiotest {
namespace {

// The natives in the order the scenario imports them; entry i is CALL_NATIVE 3, i.
struct NativeDesc {
    // Used only to label failure messages.
    const char* name;
    // Matched against the import tuple by bindImportFunctions.
    std::string key;
    // Every stack slot one call consumes: the arguments, the call's own slot, and the result slot
    // when there is one. SoundGetProperty's 4 is result, channel, property and call slot;
    // SoundPrepare's 7 is six arguments and the call slot.
    std::uint32_t slots;
    // The native writes into a slot pushed below its arguments, so the result is the first value
    // of the described stack, as in "1 4 0" for SoundExists.
    bool hasResult;
};

// Order matters: position i is both the import index bound in SetUp and the second CALL_NATIVE
// operand, and Entry must list the same order.
const NativeDesc kNatives[] = {
    {"SoundPrepare", tov::makeNativeKey(0x0A964269, 0xA2FC, 0x499E, {0xA8, 0x3A, 0xEF, 0xDF, 0xB9, 0x76, 0x64, 0xE7}),
     7, false},
    {"SoundRemove", tov::makeNativeKey(0x3811F741, 0xB87F, 0x4D1E, {0x8C, 0x88, 0x78, 0x32, 0xBA, 0x3E, 0x6C, 0x70}),
     2, false},
    {"SoundRemoveRange",
     tov::makeNativeKey(0x233031DF, 0x31E6, 0x4AEF, {0xAD, 0x51, 0x6C, 0xFD, 0x82, 0x46, 0x4E, 0x94}), 3, false},
    {"SoundStart", tov::makeNativeKey(0x0B1D4E9B, 0xA45C, 0x4AC3, {0xA3, 0x36, 0x5F, 0xBF, 0x30, 0xAB, 0x14, 0x25}), 4,
     false},
    {"SoundStop", tov::makeNativeKey(0xFDCF6871, 0x457F, 0x4175, {0xB6, 0x14, 0xCA, 0xBD, 0xBD, 0x77, 0xD4, 0x68}), 3,
     false},
    {"SoundSetVolume",
     tov::makeNativeKey(0x5E443CC5, 0xC93F, 0x4D4F, {0xAF, 0x3A, 0x7F, 0x72, 0xEB, 0xEF, 0x98, 0xAA}), 4, false},
    {"SoundSetProperty",
     tov::makeNativeKey(0xA82BFF66, 0x2B1B, 0x4FDA, {0xBB, 0xF0, 0xCA, 0x21, 0x3E, 0x5F, 0x89, 0x6C}), 4, false},
    {"SoundGetProperty",
     tov::makeNativeKey(0x00CA9A09, 0x4BF0, 0x4E79, {0x96, 0x01, 0x14, 0xF2, 0xFF, 0xE5, 0xED, 0xFF}), 4, true},
    {"SoundExists", tov::makeNativeKey(0xAF164862, 0xDE7A, 0x486B, {0x82, 0x99, 0x4A, 0xFE, 0x5D, 0x91, 0x1D, 0xC0}),
     3, true},
};

// Each value is an index into kNatives, used as is in the CALL_NATIVE line.
enum Entry { kPrepare, kRemove, kRemoveRange, kStart, kStop, kSetVolume, kSetProperty, kGetProperty, kExists };

class AudioFunctionsTest : public testing::Test, protected AudioWorld {
protected:
    // The handlers must be registered before binding, which resolves each key against them; the
    // test stops here if binding reports failure.
    void SetUp() override {
        tov::initAudioFunctions(natives, manager);
        auto imports = std::make_shared<tov::SecOptionTuple>();
        for (const NativeDesc& native : kNatives)
            imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(native.key));
        ASSERT_TRUE(natives.bindImportFunctions(imports));
    }

    // Pushes the arguments (and a zero result slot first for natives with a
    // result) and the call's own slot, calls entry, and describes the stack
    // left, or "error: " and the fault.
    std::string callWith(Entry entry, const std::vector<std::string>& arguments) {
        // Pushed first so the result lies below the arguments when the native runs.
        std::string program = kNatives[entry].hasResult ? "PUSH_ZERO\n" : "";
        for (const std::string& argument : arguments) program += argument + "\n";
        // For kExists with {4} the program is "PUSH_ZERO", "PUSH_I32 4", "PUSH_ZERO", "CALL_NATIVE
        // 3, 8", "HALT".
        program += "PUSH_ZERO\nCALL_NATIVE 3, " + std::to_string(entry) + "\nHALT";
        return run(program);
    }
    std::string call(Entry entry, const std::vector<std::int32_t>& arguments) {
        std::vector<std::string> pushes;
        for (std::int32_t value : arguments) pushes.push_back("PUSH_I32 " + std::to_string(value));
        return callWith(entry, pushes);
    }
    // A fresh VM runs each program, while natives and the manager keep their state from call to
    // call.
    std::string run(const std::string& program) { return vmtest::VmRun().outcome(program, &natives); }

    tov::NativeFunctionManager natives;
};

// On success a native leaves its arguments and the call slot on the stack, so SoundPrepare's
// description echoes its six pushes with 1 for kEffect and a trailing 0.
TEST_F(AudioFunctionsTest, EachNativeActsOnTheManager) {
    EXPECT_EQ(call(kPrepare, {4, 0, kEffect, 6000, -100, 200}), "4 0 1 6000 -100 200 0");
    EXPECT_EQ(player->take(), (Calls{"play se 0", "volume 0 6000", "pan 0 -100", "pitch 0 200"}));
    EXPECT_EQ(call(kExists, {4}), "1 4 0");
    EXPECT_EQ(call(kExists, {5}), "0 5 0");

    // The two flags set select "from start" and set removeWhenStopped; clearing both resumes the
    // sound and clears the flag again.
    call(kStart, {4, 1, 1});
    EXPECT_EQ(player->take(), (Calls{"start 0 from start"}));
    EXPECT_TRUE(manager->getSound(4)->removeWhenStopped());
    call(kStart, {4, 0, 0});
    EXPECT_EQ(player->take(), (Calls{"start 0 on"}));
    EXPECT_FALSE(manager->getSound(4)->removeWhenStopped());
    // Nothing is logged for it: the next take sees only the volume, fade and pan calls.
    call(kStart, {9, 1, 1});  // an empty channel

    // A time of 0 sets the volume at once, while 400 becomes a fade; property 1 is the pan.
    call(kSetVolume, {4, 3000, 0});
    call(kSetVolume, {4, 2000, 400});
    call(kSetProperty, {4, 1, 55});
    EXPECT_EQ(player->take(), (Calls{"volume 0 3000", "fade 0 2000 400", "pan 0 55"}));
    // Property 0 reads 2000, the target of the running fade, not a level along the way.
    EXPECT_EQ(call(kGetProperty, {4, 0}), "2000 4 0 0");
    EXPECT_EQ(call(kGetProperty, {4, 4}), "1 4 4 0");

    // Stop keeps the channel in the table; only Remove drops it.
    call(kStop, {4, 0});
    EXPECT_EQ(player->take(), (Calls{"stop 0"}));
    EXPECT_TRUE(manager->hasSound(4));
    call(kRemove, {4});
    EXPECT_FALSE(manager->hasSound(4));

    // Four sounds on channels 1, 2, 3 and 7; the inclusive range 2..3 takes two of them, leaving
    // 2.
    for (std::int32_t channel : {1, 2, 3, 7}) call(kPrepare, {channel, 0, kEffect, 1, 0, 0});
    call(kRemoveRange, {2, 3});
    EXPECT_EQ(manager->soundCount(), 2u);
    // The full int range takes every channel left.
    call(kRemoveRange, {INT_MIN, INT_MAX});
    EXPECT_EQ(manager->soundCount(), 0u);
}

// kBad cannot be opened, so channel 1 holds a sound with no handle and reads -1, while the empty
// channel 2 reads 0.
TEST_F(AudioFunctionsTest, PositionIsMinusOneWithoutAHandleAndZeroOnAnEmptyChannel) {
    call(kPrepare, {1, 0, kBad, 10000, 0, 0});
    ASSERT_TRUE(manager->hasSound(1));
    EXPECT_EQ(call(kGetProperty, {1, 5}), "-1 1 5 0");
    EXPECT_EQ(call(kGetProperty, {2, 5}), "0 2 5 0");
}

// For each native: one slot too few gives "Short stack size", and a float in the first or the last
// argument gives "Type mismatch". Neither may touch channel 0 or reach the player.
TEST_F(AudioFunctionsTest, EachNativeRaisesItsTwoFaultsAndChangesNothing) {
    for (int entry = 0; entry < static_cast<int>(std::size(kNatives)); ++entry) {
        const NativeDesc& native = kNatives[entry];
        // take() clears the log, so the empty check at the end sees only what the native calls
        // did.
        manager->play(0, 0, kLoopBgm, 10000, 0, 0);
        player->take();
        // Leaves out the call slot and the result slot: SoundPrepare has 7-1-0 = 6 arguments and
        // SoundExists 3-1-1 = 1, so for SoundExists both positions checked below are 0.
        const std::uint32_t arguments = native.slots - 1 - (native.hasResult ? 1 : 0);

        std::string shortProgram;
        // Pushes slots-1 zeros, one fewer than the call needs.
        for (std::uint32_t i = 0; i + 1 < native.slots; ++i) shortProgram += "PUSH_ZERO\n";
        shortProgram += "CALL_NATIVE 3, " + std::to_string(entry) + "\nHALT";
        EXPECT_EQ(run(shortProgram), "error: Short stack size.") << native.name;

        // A float as the first argument, then as the last.
        for (std::uint32_t wrong : {0u, arguments - 1}) {
            std::vector<std::string> pushes(arguments, "PUSH_ZERO");
            pushes[wrong] = "PUSH_F32 1";
            EXPECT_EQ(callWith(static_cast<Entry>(entry), pushes), "error: Type mismatch.") << native.name << " " << wrong;
        }
        EXPECT_TRUE(manager->hasSound(0)) << native.name;
        EXPECT_EQ(manager->soundCount(), 1u) << native.name;
        EXPECT_TRUE(player->take().empty()) << native.name;
    }
}

// The native's integer result overwrites a slot that held an object from preset 0, and the
// reference that slot held must be dropped.
TEST_F(AudioFunctionsTest, AResultSlotHoldingAnObjectIsReleased) {
    const auto types = vmtest::valueTypes();
    ystvm::ObjectPtr watched = ystvm::Object::create(types->typeAt(vmtest::kObjectPair));
    // The count before any VM holds the object.
    const std::int32_t base = watched->refCount();
    const struct {
        const char* program;
        const char* stack;
    } cases[] = {
        {"PUSH_PRESET 0\nPUSH_I8 3\nPUSH_I8 5\nPUSH_ZERO\nCALL_NATIVE 3, 7\nHALT", "0 3 5 0"},
        {"PUSH_PRESET 0\nPUSH_I8 3\nPUSH_ZERO\nCALL_NATIVE 3, 8\nHALT", "0 3 0"},
    };
    for (const auto& c : cases) {
        vmtest::VmRun vm(types);
        vm.load(c.program, "", &natives);
        // The preset's reference is the one extra counted on the check below.
        vm.context().setPreset(0, watched.get());
        ASSERT_TRUE(vm.run()) << vm.log();
        EXPECT_EQ(vmtest::describeStack(vm.context()), c.stack);
        // Only the preset's own count is left.
        EXPECT_EQ(watched->refCount(), base + 1) << c.program;
    }
    // Each VmRun is gone at the end of its iteration, and with it the preset's reference.
    EXPECT_EQ(watched->refCount(), base);
}

}  // namespace
}  // namespace audiotest
