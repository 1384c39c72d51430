// The run loop takes common instruction sequences in one dispatch. Each
// program here runs twice: on the executor, and one instruction at a time
// through the plain handler table on a bare context, which never fuses
// anything. Both must end alike: the same stack (or the same fault, with the
// stack emptied), read position and frame base. Every program also runs cut
// short at each byte after its stack set-up, so operands and sequences that
// stop at the end of the code are covered.

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "scenario/vm/Executor.h"
#include "scenario/vm/InstructionTable.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/VmAssembler.h"
#include "tests/support/VmPrograms.h"

namespace {

struct Outcome {
    std::string result;  // the stack, or "error: <message>"
    std::uint32_t position;
    std::int32_t frameBase;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{" << o.result << " | at " << o.position << " | frame " << o.frameBase << "}";
}

Outcome runFused(const std::vector<std::uint8_t>& code) {
    ystvm::Executor executor(nullptr, code.data(), static_cast<std::uint32_t>(code.size()), 0,
                             std::make_shared<ystvm::TypeManager>(), nullptr);
    vmtest::LogCapture capture;
    const bool ok = executor.run();
    const std::string log = capture.take();
    std::string result;
    if (ok) {
        result = vmtest::describeStack(executor.context());
    } else {
        const std::string prefix = "Because: ";
        const std::size_t at = log.find(prefix);
        result = "error: " + (at == std::string::npos ? std::string("<no log>") : log.substr(at + prefix.size()));
        while (result.back() == '\n') result.pop_back();
        if (executor.context().count() != 0) result += " <stack not emptied>";
    }
    return {result, executor.reader().position(), executor.context().frameBase()};
}

Outcome runStepwise(const std::vector<std::uint8_t>& code) {
    ystvm::ExecutionContext ctx(std::make_shared<ystvm::TypeManager>(), code.data(),
                                static_cast<std::uint32_t>(code.size()), 0);
    std::string result;
    try {
        while (!ctx.halted()) ystvm::handlerOf(ctx.reader().fetch())(ctx);
        result = vmtest::describeStack(ctx);
    } catch (const std::exception& e) {
        ctx.clear();
        result = std::string("error: ") + e.what();
    }
    return {result, ctx.reader().position(), ctx.frameBase()};
}

// Jump targets and a function for the sequences below.
const char* const kTail = R"(
        HALT
    t:  PUSH_I8 99
        HALT
    f:  ENTER_FRAME
        LOAD_LOCAL -2
        PUSH_I8 1
        ADD_I32
        STORE_LOCAL -3
        LEAVE_FRAME
        RETURN
)";

// Stacks the sequences start on: short ones, wrong tags, values at the ends of
// int32, frames, and counts around the first growth of the stack (64 slots).
const char* const kStacks[] = {
    "",
    "PUSH_I8 5",
    "PUSH_I32 7\nPUSH_I8 5",
    "PUSH_I8 2\nPUSH_I8 4\nPUSH_I8 6\nPUSH_I8 8",
    "PUSH_I32 2147483647\nPUSH_I8 1\nPUSH_I8 1",
    "PUSH_I32 -2147483648\nPUSH_I8 0\nPUSH_I8 1",
    "PUSH_I64 1\nPUSH_I8 5",
    "PUSH_I8 5\nPUSH_F32 1.5",
    "PUSH_NULL\nPUSH_I8 3\nPUSH_I8 4",
    "PUSH_I8 4\nPUSH_I8 3\nPUSH_NULL",
    "PUSH_CODE t\nPUSH_I8 0",
    "PUSH_I8 4\nPUSH_I8 9\nENTER_FRAME\nPUSH_I8 1\nPUSH_I8 2",
    "PUSH_ZERO\nPUSH_I8 6\nPUSH_CODE t\nENTER_FRAME",
    "PUSH_ZERO\nPUSH_I8 6\nPUSH_CODE t\nENTER_FRAME\nPUSH_I8 1",
    "PUSH_I8 1\nPUSH_I8 2\nPUSH_I8 3\nENTER_FRAME\nPUSH_NULL\nPUSH_I8 0",
    "PUSH_CODE t\nENTER_FRAME\nPUSH_F32 1.5\nSTORE_LOCAL 0",
    "PUSH_ZEROS 60\nPUSH_I8 1\nPUSH_I8 2",
    "PUSH_ZEROS 61\nPUSH_I8 1\nPUSH_I8 2",
    "PUSH_ZEROS 62\nPUSH_I8 1\nPUSH_I8 2",
};

// The sequences the loop takes together, and near misses of them.
const char* const kSequences[] = {
    "PICK 1\nPICK 1\nADD_I32\nPUT 1",
    "PICK 0\nPICK 2\nSUB_I32\nPUT 0",
    "PICK 1\nPICK 0\nLT_I32\nPUT 2",
    "PICK 3\nPICK 1\nADD_I32",
    "PICK 1\nPICK 9\nADD_I32\nPUT 1",
    "PICK 1\nPICK 1\nADD_I32\nPUT 9",
    "PICK 1\nPICK 1\nMUL_I32\nPUT 1",
    "PICK 1\nADD_I32\nPUT 0",
    "PICK 0\nJUMP_IF_REL t",
    "PICK 0\nJUMP_IF_REL -100",
    "PUSH_I8 1\nSUB_I32\nDUP\nJUMP_IF_REL t",
    "PUSH_I8 -1\nADD_I32\nJUMP_IF_REL t",
    "PUSH_I8 5\nLT_I32\nJUMP_IF_REL t",
    "PUSH_I8 1\nPUSH_I8 2\nSUB_I32\nPUT 0",
    "PUSH_I32 -2147483648\nSUB_I32\nPUT 0",
    "PUSH_I32 7\nPICK 0\nADD_I32\nSTORE_LOCAL 0",
    "PUSH_U32 0xFFFFFFFF\nADD_I32\nDUP\nJUMP_IF_REL t",
    "PUSH_I8 3\nSTORE_LOCAL -1",
    "PUSH_I8 3\nPUT 0",
    "DUP\nJUMP_IF_REL t",
    "DUP\nADD_I32\nDUP\nJUMP_IF_REL t",
    "DUP\nPICK 2\nLT_I32\nJUMP_IF_REL t",
    "ADD_I32\nPUT 0",
    "SUB_I32\nJUMP_IF_REL t",
    "LT_I32\nDUP\nJUMP_IF_REL t",
    "ADD_I32\nSTORE_LOCAL 1",
    "ADD_I32\nSTORE_LOCAL -1\nLEAVE_FRAME\nRETURN",
    "LOAD_LOCAL 0\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL t",
    "LOAD_LOCAL 1\nLOAD_LOCAL 0\nSUB_I32\nSTORE_LOCAL 0",
    "LOAD_LOCAL 0\nLOAD_LOCAL 1\nADD_I32",
    "LOAD_LOCAL 0\nSTORE_LOCAL 1",
    "LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    "LOAD_LOCAL -1\nSTORE_LOCAL 5",
    "LOAD_LOCAL 7\nPUSH_I8 1\nADD_I32",
    "LOAD_LOCAL 0\nPUSH_I8 1\nADD_I32\nSTORE_LOCAL 0",
    "LOAD_LOCAL 1\nPUSH_I8 -1\nSUB_I32\nDUP\nJUMP_IF_REL t",
    "LOAD_LOCAL -1\nPUSH_I8 3\nLT_I32\nPUT 0",
    "LOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32\nCALL f\nPOP",
    "LOAD_LOCAL 2\nSTORE_LOCAL 2",
    // Statements over locals: tests, stores, a call's argument, near misses.
    "LOAD_LOCAL 0\nJUMP_IF_REL t",
    "LOAD_LOCAL 1\nJUMP_IF_REL -100",
    "LOAD_LOCAL 0\nLOAD_LOCAL 1\nADD_I32\nSTORE_LOCAL 1",
    "LOAD_LOCAL 1\nLOAD_LOCAL 1\nLT_I32\nJUMP_IF_REL t",
    "LOAD_LOCAL 0\nLOAD_LOCAL -1\nSUB_I32\nSTORE_LOCAL -2",
    "LOAD_LOCAL 0\nLOAD_LOCAL 2\nADD_I32\nSTORE_LOCAL 0",
    "LOAD_LOCAL 1\nLOAD_LOCAL 0\nADD_I32\nSTORE_LOCAL 2",
    "LOAD_LOCAL 0\nPUSH_I8 -7\nSUB_I32\nJUMP_IF_REL t",
    "LOAD_LOCAL 0\nLOAD_LOCAL 1\nSUB_I32\nCALL f\nPOP",
    "LOAD_LOCAL 0\nPUSH_I8 1\nMUL_I32\nSTORE_LOCAL 0",
    "LOAD_LOCAL 0\nLOAD_LOCAL 1\nADD_I32\nPUT 0",
    "LOAD_LOCAL 1\nSTORE_LOCAL 0\nLEAVE_FRAME\nRETURN",
    "LOAD_LOCAL 0\nSTORE_LOCAL -1\nPUSH_I8 3",
    "LOAD_LOCAL 0\nSTORE_LOCAL 1\nLEAVE_FRAME\nJUMP_INDIRECT",
    "POP\nPUSH_ZERO\nLOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32",
    "POP\nADD_I32\nPUT 0",
    "PUSH_ZERO\nLOAD_LOCAL 0\nADD_I32",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP",
    "PUSH_ZERO\nPUSH_I8 4\nCALL_REL f\nPOP\nADD_I32",
    "CALL f",
    "CALL t",
    "CALL 100000",
    "LEAVE_FRAME\nRETURN",
    "LEAVE_FRAME\nJUMP_INDIRECT",
    "POP\nLEAVE_FRAME\nRETURN",
    "PUSH_I8 1\nLEAVE_FRAME\nRETURN",
    // Loops of whole statements, run from their decoded forms: on a local
    // counter, with a jump that goes on in line, left from the middle, on
    // the stack, and with a statement over a local that may not hold an int32.
    "PUSH_I8 4\nSTORE_LOCAL 0\nl: LOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32\nSTORE_LOCAL 0\nLOAD_LOCAL 0\nJUMP_IF_REL l",
    "PUSH_I8 3\nSTORE_LOCAL 0\nl: LOAD_LOCAL 0\nJUMP_IF_REL 0\nLOAD_LOCAL 0\nPUSH_I8 -1\nADD_I32\nSTORE_LOCAL 0\n"
    "LOAD_LOCAL 0\nJUMP_IF_REL l",
    "PUSH_I8 9\nSTORE_LOCAL 0\nl: LOAD_LOCAL 0\nPUSH_I8 2\nSUB_I32\nSTORE_LOCAL 0\nLOAD_LOCAL 0\nPUSH_I8 3\n"
    "LT_I32\nJUMP_IF_REL t\nLOAD_LOCAL 0\nJUMP_IF_REL l",
    "PUSH_I8 3\nl: PICK 1\nPICK 1\nADD_I32\nPUT 1\nPUSH_I8 1\nSUB_I32\nDUP\nJUMP_IF_REL l",
    "PUSH_I8 5\nSTORE_LOCAL 0\nl: LOAD_LOCAL 1\nLOAD_LOCAL 0\nADD_I32\nSTORE_LOCAL 1\nLOAD_LOCAL 0\nPUSH_I8 1\n"
    "SUB_I32\nSTORE_LOCAL 0\nLOAD_LOCAL 0\nJUMP_IF_REL l",
    // A return into a sum of two results that returns at once, and near
    // misses: the sum stored over the return address, over itself, over the
    // saved frame base, and a float for the first result.
    "PUSH_I8 7\nPUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nADD_I32\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    "PUSH_I8 7\nPUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nADD_I32\nSTORE_LOCAL -1\nLEAVE_FRAME\nRETURN",
    "PUSH_I8 7\nPUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nADD_I32\nSTORE_LOCAL 1\nLEAVE_FRAME\nRETURN",
    "PUSH_I8 7\nPUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nADD_I32\nSTORE_LOCAL 0\nLEAVE_FRAME\nJUMP_INDIRECT",
    "PUSH_F32 1.5\nPUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nADD_I32\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    // A call whose function tests its argument and jumps to a return of a
    // local: taken and not, and near misses: the local stored over the return
    // address, a float argument, a float result slot, a store over the saved frame base.
    "PUSH_ZERO\nPUSH_I8 1\nCALL g\nPOP\nHALT\ng: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "PUSH_I8 5\nHALT\ns: LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    "PUSH_ZERO\nPUSH_I8 3\nCALL g\nPOP\nHALT\ng: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "LOAD_LOCAL -2\nSTORE_LOCAL -3\nHALT\ns: LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    "PUSH_ZERO\nPUSH_I8 1\nCALL g\nPOP\nHALT\ng: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "HALT\ns: LOAD_LOCAL -2\nSTORE_LOCAL -1\nLEAVE_FRAME\nRETURN",
    "PUSH_ZERO\nPUSH_F32 1.5\nCALL g\nPOP\nHALT\ng: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "HALT\ns: LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    "PUSH_F32 1.5\nPUSH_I8 0\nCALL g\nPOP\nHALT\ng: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "HALT\ns: LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    "PUSH_ZERO\nPUSH_I8 1\nCALL g\nPOP\nHALT\ng: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "HALT\ns: LOAD_LOCAL -2\nSTORE_LOCAL 0\nLEAVE_FRAME\nRETURN",
    // A return into the set-up of the next call, run on into that call: after
    // a dropped result and without one, by CALL and CALL_REL, and near misses:
    // the argument read from the zero just pushed, from above it, from a float,
    // a float result dropped, a call whose target enters no frame.
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32\nCALL f\nPOP",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPUSH_ZERO\nLOAD_LOCAL 1\nPUSH_I8 -3\nADD_I32\nCALL_REL f\nPOP\nADD_I32",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL 1\nPUSH_I8 9\nLT_I32\nCALL_REL f\nPOP",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL 2\nPUSH_I8 1\nSUB_I32\nCALL f",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL -1\nPUSH_I8 1\nSUB_I32\nCALL f",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 1\nADD_I32\nCALL f",
    "PUSH_F32 1.5\nPUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32\nCALL f",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL 0\nPUSH_I8 1\nMUL_I32\nCALL f",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32\nCALL t",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPUSH_ZERO\nLOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32\nCALL 100000",
    "PUSH_ZERO\nPUSH_I8 4\nCALL f\nPOP\nPOP\nPUSH_ZERO\nLOAD_LOCAL 0\nPUSH_I8 1\nSUB_I32\nCALL f",
    // A recursive function of one argument, whole: every call after the
    // first runs on from the return before it.
    "PUSH_ZERO\nPUSH_I8 5\nCALL r\nPOP\nHALT\nr: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "PUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 1\nSUB_I32\nCALL r\nPOP\nPUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 2\nSUB_I32\n"
    "CALL_REL r\nPOP\nADD_I32\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN\ns: LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    // The same with the first call's result kept, so that a return lands on a
    // set-up without the POP ...
    "PUSH_ZERO\nPUSH_I8 5\nCALL r\nPOP\nHALT\nr: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "PUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 1\nSUB_I32\nCALL r\nPUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 2\nSUB_I32\n"
    "CALL_REL r\nPOP\nADD_I32\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN\ns: LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
    // ... and with a POP where the test falls through, which drops the saved
    // frame base.
    "PUSH_ZERO\nPUSH_I8 5\nCALL r\nPOP\nHALT\nr: ENTER_FRAME\nLOAD_LOCAL -2\nPUSH_I8 2\nLT_I32\nJUMP_IF_REL s\n"
    "POP\nPUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 1\nSUB_I32\nCALL r\nPOP\nPUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 2\nSUB_I32\n"
    "CALL_REL r\nPOP\nADD_I32\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN\ns: LOAD_LOCAL -2\nSTORE_LOCAL -3\nLEAVE_FRAME\nRETURN",
};

std::vector<std::uint8_t> assemble(const std::string& source) {
    return velmarin::test::VmAssembler().add(source).finish();
}

TEST(VmFusedInstructionsTest, SequencesEndAsTheirInstructionsOneByOne) {
    for (const char* stack : kStacks) {
        // The labels the stacks name lie past them.
        const std::size_t stackBytes = assemble(std::string(stack) + "\nt:\nf:").size();
        for (const char* sequence : kSequences) {
            const std::string source = std::string(stack) + "\n" + sequence + "\n" + kTail;
            const std::vector<std::uint8_t> code = assemble(source);
            for (std::size_t size = stackBytes; size <= code.size(); ++size) {
                const std::vector<std::uint8_t> cut(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(size));
                ASSERT_EQ(runFused(cut), runStepwise(cut)) << source << "\n(cut to " << size << " bytes)";
            }
        }
    }
}

// A jump into the middle of a sequence runs it from there.
TEST(VmFusedInstructionsTest, AJumpIntoASequenceRunsFromThere) {
    const std::pair<const char*, const char*> cases[] = {
        {"PUSH_I8 3\nPUSH_I8 4\nJUMP_REL mid\nPICK 1\nmid: PICK 1\nADD_I32\nPUT 0\nHALT", "7"},
        {"PUSH_I8 3\nPUSH_I8 4\nJUMP_REL mid\nPICK 1\nPICK 1\nmid: ADD_I32\nDUP\nJUMP_IF_REL end\nend: HALT", "7"},
        {"PUSH_I8 3\nPUSH_I8 4\nJUMP_REL mid\nADD_I32\nmid: PUT 0\nHALT", "4"},
        {"PUSH_I8 2\nJUMP_REL mid\nPUSH_I8 1\nmid: SUB_I32\nDUP\nJUMP_IF_REL end\nend: HALT",
         "error: Short stack size."},
        {"PUSH_I8 2\nPUSH_I8 0\nJUMP_REL mid\nDUP\nmid: JUMP_IF_REL end\nPUSH_I8 9\nend: HALT", "2 9"},
        // A loop whose back jump lands on the second operand of its sum.
        {R"(
            PUSH_I8 0
            PUSH_I8 5
            PICK 1
        again:
            PICK 1
            ADD_I32
            PUT 1
            PUSH_I8 1
            SUB_I32
            DUP
            JUMP_IF_REL next
            HALT
        next:
            PICK 1
            JUMP_REL again
        )",
         "15 0"},
    };
    for (const auto& [source, expected] : cases) {
        const std::vector<std::uint8_t> code = assemble(source);
        const Outcome outcome = runFused(code);
        EXPECT_EQ(outcome.result, expected) << source;
        EXPECT_EQ(outcome, runStepwise(code)) << source;
    }
}

// Loops and calls that run their statements many times over end as the same
// programs run one instruction at a time.
TEST(VmFusedInstructionsTest, LoopsOverLocalsEndAsTheirInstructionsOneByOne) {
    const std::string programs[] = {
        R"(
            ENTER_FRAME
            PUSH_ZERO
            PUSH_I32 1000
        loop:
            LOAD_LOCAL 1
            LOAD_LOCAL 2
            ADD_I32
            STORE_LOCAL 1
            LOAD_LOCAL 2
            PUSH_I8 1
            SUB_I32
            STORE_LOCAL 2
            LOAD_LOCAL 2
            JUMP_IF_REL loop
            LOAD_LOCAL 1
            HALT
        )",
        // The counter runs past zero: the loop ends when the sum, not the
        // counter, says so, and the last statement faults on a float.
        R"(
            ENTER_FRAME
            PUSH_I8 50
            PUSH_I8 3
        loop:
            LOAD_LOCAL 1
            LOAD_LOCAL 2
            SUB_I32
            STORE_LOCAL 1
            LOAD_LOCAL 1
            PUSH_I8 0
            LT_I32
            JUMP_IF_REL out
            LOAD_LOCAL 2
            JUMP_IF_REL loop
        out:
            PUSH_F32 1.5
            STORE_LOCAL 2
            LOAD_LOCAL 2
            LOAD_LOCAL 1
            ADD_I32
            STORE_LOCAL 1
            HALT
        )",
        velmarin::test::fibonacciProgram(12),
    };
    for (const std::string& source : programs) {
        const std::vector<std::uint8_t> code = assemble(source);
        const Outcome fused = runFused(code);
        EXPECT_EQ(fused, runStepwise(code)) << source;
        EXPECT_NE(fused.result, "") << source;
    }
    // The saved frame base, the sum, the spent counter and the sum loaded.
    EXPECT_EQ(runFused(assemble(programs[0])).result, "0 500500 0 500500");
    EXPECT_EQ(runFused(assemble(programs[1])).result, "error: Type mismatch.");
    EXPECT_EQ(runFused(assemble(programs[2])).result, "144");
}

// Loops of whole statements run from their decoded forms, whatever their
// length (the loop keeps a few statements decoded, longer bodies run one
// statement after another), wherever their back jump lands, and on the stack.
TEST(VmFusedInstructionsTest, DecodedLoopsEndAsTheirInstructionsOneByOne) {
    std::vector<std::pair<std::string, std::string>> programs;
    // k sums of the counter into local 1 a turn, over a counter from 100.
    for (int k = 0; k <= 10; ++k) {
        std::string source = "ENTER_FRAME\nPUSH_ZERO\nPUSH_I8 100\nloop:\n";
        for (int i = 0; i < k; ++i) source += "LOAD_LOCAL 1\nLOAD_LOCAL 2\nADD_I32\nSTORE_LOCAL 1\n";
        source += "LOAD_LOCAL 2\nPUSH_I8 1\nSUB_I32\nSTORE_LOCAL 2\nLOAD_LOCAL 2\nJUMP_IF_REL loop\nLOAD_LOCAL 1\nHALT";
        const std::string sum = std::to_string(k * 5050);
        programs.emplace_back(source, "0 " + sum + " 0 " + sum);
    }
    programs.emplace_back(R"(
            ENTER_FRAME
            PUSH_ZERO
            PUSH_I32 1000
            LOAD_LOCAL 2        ; a statement before the loop, run with it
            PUSH_I8 1
            ADD_I32
            STORE_LOCAL 2
        loop:
            LOAD_LOCAL 1
            LOAD_LOCAL 2
            ADD_I32
            STORE_LOCAL 1
            LOAD_LOCAL 2
            PUSH_I8 1
            SUB_I32
            STORE_LOCAL 2
            LOAD_LOCAL 2
            JUMP_IF_REL loop
            LOAD_LOCAL 1
            HALT
        )",
                          "0 501501 0 501501");
    // Two locals from each other: every statement reads what the one before wrote.
    programs.emplace_back(R"(
            ENTER_FRAME
            PUSH_I8 1           ; a
            PUSH_I8 1           ; b
            PUSH_I8 40          ; n
        loop:
            LOAD_LOCAL 1
            LOAD_LOCAL 2
            ADD_I32
            STORE_LOCAL 2       ; b = a + b
            LOAD_LOCAL 2
            LOAD_LOCAL 1
            SUB_I32
            STORE_LOCAL 1       ; a = b - a
            LOAD_LOCAL 3
            PUSH_I8 -1
            ADD_I32
            STORE_LOCAL 3
            LOAD_LOCAL 3
            JUMP_IF_REL loop
            HALT
        )",
                          "0 165580141 267914296 0");
    programs.emplace_back(R"(
            PUSH_ZERO
            PUSH_I32 1000
        loop:
            PICK 1
            PICK 1
            ADD_I32
            PUT 1
            PUSH_I8 1
            SUB_I32
            DUP
            JUMP_IF_REL loop
            POP
            HALT
        )",
                          "500500");
    for (const auto& [source, expected] : programs) {
        const std::vector<std::uint8_t> code = assemble(source);
        const Outcome fused = runFused(code);
        EXPECT_EQ(fused.result, expected) << source;
        EXPECT_EQ(fused, runStepwise(code)) << source;
    }
}

// Sequences that push two slots onto a stack that can take only one more fail
// where their second push fails.
TEST(VmFusedInstructionsTest, AFullStackFailsAtTheSamePush) {
    // A recursion without end runs call after call in one dispatch until the stack is full.
    const char* const recursion =
        "PUSH_ZERO\nPUSH_I8 1\nCALL d\nHALT\nd: ENTER_FRAME\nPUSH_ZERO\nLOAD_LOCAL -2\nPUSH_I8 1\nADD_I32\nCALL d";
    for (const std::uint32_t depth : {ystvm::kMaxStackSlots - 41, ystvm::kMaxStackSlots - 2, ystvm::kMaxStackSlots - 1}) {
        // Zeros up to depth - 2, 255 at a time while that many more fit, then
        // one at a time; each loop's test needs two slots above the count.
        // The last two are pushed after the loops.
        const std::string fill =
            "many: PUSH_ZEROS 255\nPUSH_DEPTH\nPUSH_I32 " + std::to_string(depth - 2 - 254) +
            "\nLT_I32\nJUMP_IF_REL many\nJUMP_REL test\none: PUSH_ZERO\ntest: PUSH_DEPTH\nPUSH_I32 " +
            std::to_string(depth - 2) + "\nLT_I32\nJUMP_IF_REL one\nPUSH_ZERO\nPUSH_ZERO\n";
        const std::string filled = runStepwise(assemble(fill + "HALT")).result;
        ASSERT_EQ(static_cast<std::uint32_t>(std::count(filled.begin(), filled.end(), '0')), depth) << depth;
        for (const char* sequence : {"PICK 0\nPICK 0\nADD_I32", "PUSH_I8 1\nPUSH_I8 2\nADD_I32", "DUP\nJUMP_IF_REL t",
                                     "PUSH_ZERO\nCALL f", recursion}) {
            const std::string source = fill + sequence + "\n" + kTail;
            const std::vector<std::uint8_t> code = assemble(source);
            EXPECT_EQ(runFused(code), runStepwise(code)) << depth << "\n" << sequence;
        }
    }
}

}  // namespace
