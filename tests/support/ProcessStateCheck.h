#pragma once
// A test leaves the process as it found it: the environment, the working
// folder, the log's outputs (their names, objects and levels) and SDL's
// events. A test that changes one of them and leaves it so would change what
// the tests run after it in the same process see, and which of them pass
// would depend on their order. The check compares them before and after every test and
// every suite (whose SetUpTestSuite and TearDownTestSuite may change them),
// fails the test or suite that left a change, names it, and puts the state
// back, so that the tests after it run as they would have.

#include <gtest/gtest.h>

namespace velmarin::test {

// Registered once by the test main.
void addProcessStateCheck(::testing::TestEventListeners& listeners);

}  // namespace velmarin::test
