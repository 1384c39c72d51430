#pragma once
// A test leaves the process as it found it: the environment, the working
// folder, the log's outputs (their names, objects and levels), the clocks the
// code reads (the nanosecond clock's and the log's replacements), SDL's
// subsystems and whatever parts the test program adds (the key maps of the
// toolkit, say). A test that changes one of them and leaves it so would change
// what the tests run after it in the same process see, and which of them pass
// would depend on their order. The check compares them before and after every
// test and every suite (whose SetUpTestSuite and TearDownTestSuite may change
// them), fails the test or suite that left a change, names it, and puts the
// state back, so that the tests after it run as they would have.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>

namespace velmarin::test {

// Registered once by the test main.
void addProcessStateCheck(::testing::TestEventListeners& listeners);

// One part of the process-wide state: read takes what it is now; putBack,
// given what read took before, puts the state back as it was then and says
// what had changed, each change on a line of its own beginning with a line
// break and two blanks (nothing when nothing changed).
struct ProcessStatePart {
    std::function<std::any()> read;
    std::function<std::string(const std::any& before)> putBack;
};

// The parts of libraries above the platform are added by the test programs
// that link them, before any test runs: a static ProcessStatePartAdded in a
// source of theirs.
void addProcessStatePart(ProcessStatePart part);

template <class State>
ProcessStatePart makeProcessStatePart(State (*read)(), std::string (*putBack)(const State& before)) {
    return {[read] { return std::any(read()); },
            [putBack](const std::any& before) { return putBack(std::any_cast<const State&>(before)); }};
}

struct ProcessStatePartAdded {
    template <class State>
    ProcessStatePartAdded(State (*read)(), std::string (*putBack)(const State& before)) {
        addProcessStatePart(makeProcessStatePart(read, putBack));
    }
};

}  // namespace velmarin::test
