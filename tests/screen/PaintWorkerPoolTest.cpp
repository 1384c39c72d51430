/*
 * Tests the pool that runs a round of indexed jobs: run(count, job) calls job once for each index
 * below count, spreads the calls over its threads and returns when the round is over. An exception
 * thrown by a job comes out of run after the round. The thread count is kept between 1 and
 * kMaxThreads. chooseThreadCount picks that count from a text setting or the machine's thread
 * count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "screen/compo/PaintWorkerPool.h"

using lumo::imagecompo::PaintWorkerPool;

TEST(PaintWorkerPool, EveryJobRunsOnceInEveryRound) {
    PaintWorkerPool pool(4);
    EXPECT_EQ(pool.getThreadCount(), 4);
    // Counts below, at and far above the pool's four threads.
    for (std::size_t count : {1u, 2u, 3u, 4u, 7u, 500u}) {
        std::vector<std::atomic<int>> runs(count);
        pool.run(count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << count << " jobs, job " << i;
    }
    pool.run(0, [](std::size_t) { FAIL() << "no job to run"; });
}

// A throwing job reaches the caller; the other jobs of the round still run,
// and the pool serves the next round.
TEST(PaintWorkerPool, AThrowingJobReachesTheCallerAndThePoolGoesOn) {
    PaintWorkerPool pool(4);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.run(16,
                          [&](std::size_t i) {
                              ran.fetch_add(1);
                              // Jobs 3, 8 and 13 throw, yet all 16 run, and run throws afterwards.
                              if (i % 5 == 3) throw std::runtime_error("band");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 16);
    std::atomic<int> again{0};
    pool.run(8, [&](std::size_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 8);
}

TEST(PaintWorkerPool, OneThreadRunsOnTheCaller) {
    PaintWorkerPool pool(1);
    EXPECT_EQ(pool.getThreadCount(), 1);
    const std::thread::id caller = std::this_thread::get_id();
    pool.run(3, [&](std::size_t) { EXPECT_EQ(std::this_thread::get_id(), caller); });
    // A count of 0 is raised to 1 and 1000 is lowered to kMaxThreads.
    EXPECT_EQ(PaintWorkerPool(0).getThreadCount(), 1);
    EXPECT_EQ(PaintWorkerPool(1000).getThreadCount(), PaintWorkerPool::kMaxThreads);
}

// Many short-lived pools: every worker is woken and joined.
TEST(PaintWorkerPool, PoolsEndCleanlyWithOrWithoutWork) {
    for (int i = 0; i < 50; ++i) {
        PaintWorkerPool pool(3);
        if (i % 2) pool.run(6, [](std::size_t) {});
    }
}

TEST(PaintWorkerPool, ThreadCountFromTheVariableOrTheMachine) {
    struct Case {
        const char* variable;
        unsigned hardware;
        std::int32_t expected;
    };
    // The setting wins only when its whole text is a number from 1 to 64; any other text falls
    // back to the hardware count, itself kept between 1 and 64, so "65" on 2 threads gives 2 and a
    // machine reporting 0 gives 1.
    const Case cases[] = {
        {nullptr, 8, 8}, {nullptr, 1, 1}, {nullptr, 0, 1},  {nullptr, 500, 64}, {"1", 8, 1},
        {"4", 1, 4},     {"64", 2, 64},   {"65", 2, 2},     {"0", 8, 8},        {"-3", 8, 8},
        {"", 6, 6},      {"4x", 6, 6},    {" 4", 6, 6},     {"two", 6, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaintWorkerPool::chooseThreadCount(c.variable, c.hardware), c.expected)
            << (c.variable ? c.variable : "(unset)") << " on " << c.hardware;
    }
}
