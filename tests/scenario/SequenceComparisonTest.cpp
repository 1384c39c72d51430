// The difference algorithm against a plain dynamic program over random pairs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "scenario/code/SequenceComparison.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Insertions plus deletions turning p into q: |p| + |q| - 2 * LCS. The table
// is kept one row at a time and walked through plain pointers: the tests
// compile without optimisation, where every container access in this loop
// of 90,000 cells per pair would be a call.
std::uint64_t editDistanceByTable(const Bytes& p, const Bytes& q) {
    const std::size_t columns = q.size() + 1;
    std::vector<std::uint32_t> rows(2 * columns, 0);
    std::uint32_t* previous = rows.data();
    std::uint32_t* current = previous + columns;
    const std::uint8_t* a = p.data();
    const std::uint8_t* b = q.data();
    for (std::size_t i = 1; i <= p.size(); ++i) {
        current[0] = 0;
        for (std::size_t j = 1; j < columns; ++j) {
            const std::uint32_t up = previous[j];
            const std::uint32_t left = current[j - 1];
            current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : (up > left ? up : left);
        }
        std::swap(previous, current);
    }
    return p.size() + q.size() - 2 * std::uint64_t{previous[q.size()]};
}

Bytes randomBytes(std::mt19937& rng, std::size_t size, int alphabet) {
    std::uniform_int_distribution<int> byte(0, alphabet - 1);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
    return bytes;
}

// A variant of `base` with random insertions, deletions and changes, so that
// long runs survive as they do between two builds of some code.
Bytes edited(std::mt19937& rng, const Bytes& base, int alphabet) {
    Bytes out;
    std::uniform_int_distribution<int> action(0, 19);
    std::uniform_int_distribution<int> byte(0, alphabet - 1);
    for (std::uint8_t b : base) {
        switch (action(rng)) {
        case 0: break;  // deleted
        case 1: out.push_back(static_cast<std::uint8_t>(byte(rng))); break;  // changed
        case 2: out.push_back(static_cast<std::uint8_t>(byte(rng))); out.push_back(b); break;  // inserted
        default: out.push_back(b); break;
        }
    }
    return out;
}

// Runs are common substrings, in increasing order of both sequences, and the
// distance is what the path leaves unmatched.
void expectConsistentRuns(const Bytes& p, const Bytes& q, const tov::SequenceComparison& result,
                          std::uint32_t minRun) {
    std::uint64_t matched = 0;
    std::uint64_t pEnd = 0;
    std::uint64_t qEnd = 0;
    for (const tov::MatchedRun& run : result.runs) {
        ASSERT_GE(run.length, minRun);
        ASSERT_GE(run.p, pEnd);
        ASSERT_GE(run.q, qEnd);
        ASSERT_LE(std::uint64_t{run.p} + run.length, p.size());
        ASSERT_LE(std::uint64_t{run.q} + run.length, q.size());
        ASSERT_TRUE(std::equal(p.begin() + run.p, p.begin() + run.p + run.length, q.begin() + run.q));
        pEnd = std::uint64_t{run.p} + run.length;
        qEnd = std::uint64_t{run.q} + run.length;
        matched += run.length;
    }
    EXPECT_EQ(result.editDistance, p.size() + q.size() - 2 * matched);
}

TEST(SequenceComparisonTest, DistanceEqualsDynamicProgramOnRandomPairs) {
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<std::size_t> length(0, 300);
    std::uniform_int_distribution<int> alphabetSize(1, 8);
    for (int round = 0; round < 2000; ++round) {
        const int alphabet = alphabetSize(rng);
        const Bytes p = randomBytes(rng, length(rng), alphabet);
        const Bytes q = round % 2 ? edited(rng, p, alphabet) : randomBytes(rng, length(rng), alphabet);
        const tov::SequenceComparison result = tov::compareSequences(p, q, 1);
        ASSERT_EQ(result.editDistance, editDistanceByTable(p, q)) << "round " << round;
        expectConsistentRuns(p, q, result, 1);
        if (HasFatalFailure()) FAIL() << "round " << round;
    }
}

TEST(SequenceComparisonTest, LongRunsOnlyFormAValidPath) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> length(0, 300);
    for (int round = 0; round < 2000; ++round) {
        const int alphabet = round % 3 ? 256 : 4;
        const Bytes p = randomBytes(rng, length(rng), alphabet);
        const Bytes q = round % 2 ? edited(rng, p, alphabet) : randomBytes(rng, length(rng), alphabet);
        const tov::SequenceComparison result = tov::compareSequences(p, q, 4);
        EXPECT_GE(result.editDistance, editDistanceByTable(p, q));
        expectConsistentRuns(p, q, result, 4);
        if (HasFatalFailure()) FAIL() << "round " << round;
    }
}

TEST(SequenceComparisonTest, RunsAreReportedInTheCallersOrderOfSequences) {
    const Bytes shorter = {9, 1, 2, 3, 4, 5};
    const Bytes longer = {7, 7, 7, 1, 2, 3, 4, 5, 8};
    const auto forward = tov::compareSequences(shorter, longer, 4);
    const auto backward = tov::compareSequences(longer, shorter, 4);
    ASSERT_EQ(forward.runs.size(), 1u);
    EXPECT_EQ(forward.runs[0], (tov::MatchedRun{1, 3, 5}));
    ASSERT_EQ(backward.runs.size(), 1u);
    EXPECT_EQ(backward.runs[0], (tov::MatchedRun{3, 1, 5}));
    EXPECT_EQ(forward.editDistance, 5u);
}

TEST(SequenceComparisonTest, ShortCommonRunsAreNotFollowed) {
    const Bytes p = {1, 2, 3, 9, 9, 9, 9, 9};
    const Bytes q = {1, 2, 3, 8, 8, 8, 8, 8};
    EXPECT_TRUE(tov::compareSequences(p, q, 4).runs.empty());
    EXPECT_EQ(tov::compareSequences(p, q, 1).runs, (std::vector<tov::MatchedRun>{{0, 0, 3}}));
    EXPECT_TRUE(tov::compareSequences(Bytes{}, Bytes{}, 4).runs.empty());
}

}  // namespace
