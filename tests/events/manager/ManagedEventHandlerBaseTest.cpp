// The count of runs every handler carries: n runs n times, 0 or less forever.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "events/manager/ManagedEvent.h"

namespace velmarin::test {
namespace {

// A minimal concrete handler. Its name and matching are irrelevant; only the base's run count and
// code position are tested.
class PlainHandler final : public tov::ManagedEventHandlerBase {
public:
    using ManagedEventHandlerBase::ManagedEventHandlerBase;
    const char* getTypeName() const override { return "PLAIN"; }
    bool matches(const tov::ManagedEvent&) const override { return true; }
};

TEST(ManagedEventHandlerBaseTest, CountDownEndsTheRunsItWasGiven) {
    struct Case {
        std::int32_t count;
        std::vector<bool> results;  // of successive count-downs
        std::int32_t left;
    };
    // Each case gives a starting count, the expected results of successive countDown calls and the
    // runs left. 3 yields false, false, true and ends at 0. A count of 0 or less never ends and is
    // not changed, even at the int32 minimum, so there is no overflow.
    const Case cases[] = {
        {1, {true}, 0},
        {3, {false, false, true}, 0},
        {0, {false, false, false, false}, 0},
        {-4, {false, false}, -4},
        {std::numeric_limits<std::int32_t>::min(), {false}, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        // 12 is the code position, which must stay the same however many count-downs run.
        PlainHandler handler(12, c.count);
        for (std::size_t i = 0; i < c.results.size(); ++i)
            EXPECT_EQ(handler.countDown(), c.results[i]) << "count " << c.count << ", run " << i;
        EXPECT_EQ(handler.getRemainingRuns(), c.left) << "count " << c.count;
        EXPECT_EQ(handler.getCodePosition(), 12);
    }
}

}  // namespace
}  // namespace velmarin::test
