/*
 * Drives the executor through whole runs and expression evaluations and checks what it leaves
 * behind: the stack, the read position, the log written on failure, and the reference counts of
 * preset objects. FakeVariables serves as the preset source, giving a record object for the game
 * variables, an int64 object for the system variables and no frame. It also collects linked
 * references on a ring whose head it owns. Faults and library exceptions alike must end a run with
 * false, log the message after a fixed prefix, empty the stack and release every count the partial
 * result held. Result accessors read the top slot by its tag without popping it.
 */
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>

#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecOption.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PresetSource.h"
#include "scenario/vm/VMException.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/scenario/VmTypeFixtures.h"

using namespace ystvm;

namespace {

// Every logged failure starts with this text, followed by the exception's message and a newline.
const std::string kFailurePrefix = "Failed to evaluate expression in this scenario program.\nBecause: ";

// Each object starts with one count held here, and the context's preset takes a second. That makes
// 2 the baseline the fault tests return to.
class FakeVariables : public PresetSource {
public:
    FakeVariables()
        : game(Object::create(vmtest::record({{"a", vmtest::prim(kKindInt32)}}))),
          system(Object::create(vmtest::prim(kKindInt64))) {}

    Object* gameVariablesObject() const override { return game.get(); }
    Object* systemVariablesObject() const override { return system.get(); }
    Object* currentFrameObject() const override { return frame.get(); }
    // A reference handed out by the executor is linked right after the ring head, so the latest
    // one is references.next().
    void linkReference(ValueRef& ref) override { ref.linkAfter(references); }

    // frame stays empty, so the auto-frame preset reads as null.
    ObjectPtr game, system, frame;
    ValueRef references;  // ring head
};

TEST(VmExecutorTest, HaltFirstSucceedsWithAnEmptyStackAndNoLog) {
    vmtest::VmRun vm;
    vm.load("HALT");
    EXPECT_TRUE(vm.run());
    EXPECT_EQ(vm.context().count(), 0u);
    EXPECT_TRUE(vm.log().empty());
    EXPECT_TRUE(vm.context().halted());
}

TEST(VmExecutorTest, AJumpOutOfTheCodeIsLoggedAndEmptiesTheStack) {
    vmtest::VmRun vm;
    // PUSH_I8 takes two bytes, so JUMP 1000 lies far past the code and the fault comes at the next
    // fetch.
    vm.load("PUSH_I8 1\nPUSH_I8 2\nJUMP 1000\nHALT");
    EXPECT_FALSE(vm.run());
    EXPECT_EQ(vm.log(), kFailurePrefix + "Instruction buffer overrun.\n");
    EXPECT_EQ(vm.context().count(), 0u);
    // After a fault the reader stands at the end of the code.
    EXPECT_EQ(vm.reader().position(), vm.reader().size());
}

TEST(VmExecutorTest, ASecondRunOfAHaltedExecutorDoesNothing) {
    vmtest::VmRun vm;
    vm.load("PUSH_I8 1\nHALT\nPUSH_I8 2\nHALT");
    ASSERT_TRUE(vm.run());
    // A halted executor returns true again without running the instructions after the first HALT,
    // so the stack still holds only 1.
    EXPECT_TRUE(vm.run());
    EXPECT_EQ(vmtest::describeStack(vm.context()), "1");
}

TEST(VmExecutorTest, TheStartPositionIsClampedToTheCode) {
    const auto code = velmarin::test::assembleVm("HALT");
    // With a code size of 1 and a start of 50, the reader starts at 1, the end of the code.
    Executor executor(nullptr, code.data(), 1, 50, nullptr, nullptr);
    EXPECT_EQ(executor.reader().position(), 1u);
}

TEST(VmExecutorTest, AFaultReleasesEveryObjectThePartialResultHeld) {
    FakeVariables variables;
    vmtest::VmRun vm;
    // Three preset references are pushed and one is popped before the jump out of the code. After
    // the fault the stack is empty and each object keeps only its holder and preset counts.
    vm.load("REF_PRESET 0\nREF_PRESET 1\nREF_PRESET 0\nPOP\nJUMP 1000", "", nullptr, &variables);
    EXPECT_FALSE(vm.run());
    // Only the presets hold the objects now.
    EXPECT_EQ(variables.game->refCount(), 2);
    EXPECT_EQ(variables.system->refCount(), 2);
    EXPECT_EQ(vm.context().count(), 0u);
}

// The loop keeps the stack count and the read position apart from the
// context while it runs; growing the stack in between, a handler working on
// the context, a halt and a fault must all find and leave them current.
TEST(VmExecutorTest, StackStateSurvivesGrowthHandlersOnTheContextAndAFault) {
    // PUSH_ZEROS 100 fills slots 0 to 99, the reference lands in slot 100, and PUSH_ZEROS 200
    // fills 101 to 300. PICK 200 copies the slot 200 below the top, slot 100, into slot 301.
    // PUSH_DEPTH then pushes the 302 slots beneath it, for 303 in all.
    const char* const kBody =
        "PUSH_ZEROS 100\nREF_PRESET 0\nPUSH_ZEROS 200\nPICK 200\nPUSH_DEPTH\n";
    {
        FakeVariables variables;
        vmtest::VmRun vm;
        vm.load(std::string(kBody) + "HALT", "", nullptr, &variables);
        ASSERT_TRUE(vm.run());
        ASSERT_EQ(vm.context().count(), 303u);
        EXPECT_EQ(vm.executor().resultInt32(), 302);
        EXPECT_EQ(vm.context().slotAt(100).tag, kTagRef);
        EXPECT_EQ(vm.context().slotAt(301).tag, kTagRef);
        EXPECT_EQ(variables.game->refCount(), 4);  // holder, preset, two slots
    }
    {
        FakeVariables variables;
        vmtest::VmRun vm;
        vm.load(std::string(kBody) + "JUMP 100000", "", nullptr, &variables);
        EXPECT_FALSE(vm.run());
        EXPECT_EQ(vm.context().count(), 0u);
        EXPECT_EQ(vm.reader().position(), vm.reader().size());
        // After the fault only the holder and the preset keep the game object.
        EXPECT_EQ(variables.game->refCount(), 2);
    }
}

TEST(VmExecutorTest, RunLoadsThePresetsFromTheVariablesAndTheNativeTable) {
    FakeVariables variables;
    tov::NativeFunctionManager natives;
    // The import list names the function by the same key it was registered under, and binding must
    // succeed before the run.
    natives.registerFunction(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}, [](ExecutionContext&) {});
    auto imports = std::make_shared<tov::SecOptionTuple>();
    imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(tov::makeNativeKey(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11})));
    ASSERT_TRUE(natives.bindImportFunctions(imports));

    vmtest::VmRun vm;
    vm.load("HALT", "", &natives, &variables);
    ASSERT_TRUE(vm.run());
    // A successful run leaves the presets in the context, with the native table taken from the
    // manager.
    EXPECT_EQ(vm.context().preset(kPresetGameVariables), variables.game.get());
    EXPECT_EQ(vm.context().preset(kPresetSystemVariables), variables.system.get());
    EXPECT_EQ(vm.context().preset(kPresetAutoFrame), nullptr);
    EXPECT_EQ(vm.context().preset(kPresetNativeTable), natives.nativeFunctionTable().get());
    EXPECT_EQ(variables.game->refCount(), 2);

    // The frame preset is null here, so a reference to it fails, and index 4 lies past the preset
    // slots.
    vm.load("REF_PRESET 2\nHALT", "", &natives, &variables);
    EXPECT_FALSE(vm.run());
    EXPECT_EQ(vm.log(), kFailurePrefix + "Null object reference.\n");
    vm.load("REF_PRESET 4\nHALT", "", &natives, &variables);
    EXPECT_FALSE(vm.run());
    EXPECT_EQ(vm.log(), kFailurePrefix + "Invalid preset object index.\n");
}

TEST(VmExecutorTest, EvaluateAlwaysEndsAfterTheExpression) {
    // ok says whether evaluate must succeed, and result is the int32 it must leave on top; every
    // case also expects the reader to stop at the end label.
    const struct {
        const char* program;
        bool ok;
        std::int32_t result;
    } cases[] = {
        {".len16 end\nPUSH_I8 3\nHALT\nend: PUSH_I8 9\nHALT", true, 3},
        {".len16 end\nJUMP far\nend: .u8 0\nfar: PUSH_I8 4\nHALT", true, 4},
        {".len16 end\nPUSH_I8 5\nJUMP 1000\nend: HALT", false, 0},
        {".len16 end\n.u8 0\nend: HALT", false, 0},
    };
    // The second case jumps beyond the expression's length and still returns its value. The fourth
    // runs a zero byte, an unassigned opcode, and fails.
    for (const auto& c : cases) {
        vmtest::VmRun vm;
        vmtest::LogCapture log;
        // A separate assembly of the same source gives the position of the end label.
        velmarin::test::VmAssembler assembler;
        assembler.add(c.program);
        vm.load(c.program);
        EXPECT_EQ(vm.executor().evaluate(), c.ok) << c.program;
        // A log entry is written exactly when evaluation fails.
        EXPECT_EQ(log.take().empty(), c.ok) << c.program;
        EXPECT_EQ(vm.executor().resultInt32(), c.result) << c.program;
        EXPECT_EQ(vm.reader().position(), assembler.labelPosition("end")) << c.program;
    }
}

TEST(VmExecutorTest, AnEmptyExpressionRunsWhatFollowsItsLength) {
    vmtest::VmRun vm;
    // A zero length still runs from just after the two-byte length field, and evaluate then leaves
    // the reader at that same position, 2.
    vm.load(".u16 0\nPUSH_I8 4\nHALT");
    EXPECT_TRUE(vm.executor().evaluate());
    EXPECT_EQ(vm.executor().resultInt32(), 4);
    EXPECT_EQ(vm.reader().position(), 2u);
}

TEST(VmExecutorTest, AnExpressionLengthPastTheCodeIsClamped) {
    vmtest::VmRun vm;
    vm.load(".u16 500\nHALT");
    EXPECT_TRUE(vm.executor().evaluate());
    // A length of 500 after a two-byte field is cut to the code size of 3.
    EXPECT_EQ(vm.reader().position(), 3u);
}

TEST(VmExecutorTest, AMissingExpressionLengthIsNotCaughtByEvaluate) {
    vmtest::VmRun vm;
    vm.load(".u8 1");
    // One byte cannot hold the 16-bit length, and that read throws out of evaluate instead of
    // being logged.
    EXPECT_THROW(vm.executor().evaluate(), VMException);
}

TEST(VmExecutorTest, ResultsReadTheTopSlotByItsTag) {
    vmtest::VmRun vm;
    vm.load("PUSH_F64 2.5\nHALT");
    ASSERT_TRUE(vm.run());
    // resultInt32 gives 0 for a float64 top rather than converting it, while resultAsDouble
    // converts.
    EXPECT_EQ(vm.executor().resultInt32(), 0);
    EXPECT_EQ(vm.executor().resultAsDouble(), 2.5);
    EXPECT_EQ(vm.executor().resultCodeAddress(), std::nullopt);  // 0 would be a position
    EXPECT_FALSE(vm.executor().resultObject());
    EXPECT_TRUE(vm.executor().resultValueRef().isNull());
    EXPECT_EQ(vm.executor().resultAsString(932), "");

    const struct {
        const char* program;
        double asDouble;
    } numbers[] = {
        {"PUSH_I32 -7\nHALT", -7.0},
        {"PUSH_I64 0x20000000000001\nHALT", 9007199254740992.0},
        {"PUSH_F32 0.5\nHALT", 0.5},
        {"PUSH_CODE 9\nHALT", 0.0},
        {"HALT", 0.0},
    };
    // 0x20000000000001 is 2^53 + 1, which a double cannot hold, so it rounds to 2^53. A code
    // address and an empty stack both read as 0.0.
    for (const auto& n : numbers) {
        vm.load(n.program);
        ASSERT_TRUE(vm.run());
        EXPECT_EQ(vm.executor().resultAsDouble(), n.asDouble) << n.program;
    }

    vm.load("PUSH_CODE 9\nHALT");
    ASSERT_TRUE(vm.run());
    EXPECT_EQ(vm.executor().resultCodeAddress(), std::optional<std::uint32_t>(9));
    EXPECT_EQ(vm.context().count(), 1u);  // results never pop
}

TEST(VmExecutorTest, AReferenceResultIsCountedAndLinkedToTheVariables) {
    FakeVariables variables;
    vmtest::VmRun vm;
    // REF_MEMBER on member 0 of the game record leaves a reference slot that names the game
    // object.
    vm.load("REF_PRESET 0\nPUSH_I8 0\nREF_MEMBER\nHALT", "", nullptr, &variables);
    ASSERT_TRUE(vm.run());
    {
        // Taking the result as a ValueRef counts the object once more and links it after the
        // variables' ring head.
        ValueRef ref = vm.executor().resultValueRef();
        EXPECT_EQ(ref.object(), variables.game.get());
        EXPECT_TRUE(ref.isLinked());
        EXPECT_EQ(variables.references.next(), &ref);
        EXPECT_EQ(variables.game->refCount(), 4);  // holder, preset, slot, result
    }
    // Destroying the ValueRef unlinks it and drops its count, leaving the holder, preset and slot
    // counts.
    EXPECT_FALSE(variables.references.isLinked());
    EXPECT_EQ(variables.game->refCount(), 3);
}

TEST(VmExecutorTest, AnObjectResultGainsACount) {
    FakeVariables variables;
    vmtest::VmRun vm;
    vm.load("HALT", "", nullptr, &variables);
    ASSERT_TRUE(vm.run());
    // An object pushed straight onto the finished stack is enough, and resultObject adds its own
    // count on top of the slot's.
    vm.context().pushObject(variables.game.get());
    ObjectPtr result = vm.executor().resultObject();
    EXPECT_EQ(result.get(), variables.game.get());
    EXPECT_EQ(variables.game->refCount(), 4);  // holder, preset, slot, result
}

// Library exceptions thrown inside an instruction end the run like faults do.
TEST(VmExecutorTest, OtherExceptionsFromAnInstructionAreCaughtAndLogged) {
    tov::NativeFunctionManager natives;
    // Both natives throw standard-library exceptions rather than VMException.
    natives.registerFunction(1, 0, 0, {}, [](ExecutionContext&) { throw std::out_of_range("index 9"); });
    natives.registerFunction(2, 0, 0, {}, [](ExecutionContext&) { throw std::bad_alloc(); });
    auto imports = std::make_shared<tov::SecOptionTuple>();
    imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(tov::makeNativeKey(1, 0, 0, {})));
    imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(tov::makeNativeKey(2, 0, 0, {})));
    ASSERT_TRUE(natives.bindImportFunctions(imports));

    for (int index : {0, 1}) {
        vmtest::VmRun vm;
        // CALL_NATIVE index 0 or 1 reaches the import bound first or second.
        vm.load("PUSH_I8 1\nCALL_NATIVE 3, " + std::to_string(index) + "\nHALT", "", &natives);
        EXPECT_FALSE(vm.run());
        EXPECT_EQ(vm.context().count(), 0u);
        // The log carries each exception's what() text after the prefix.
        EXPECT_EQ(vm.log(), kFailurePrefix + (index == 0 ? "index 9" : std::bad_alloc().what()) + "\n");
    }
}

}  // namespace
