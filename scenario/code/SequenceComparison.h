#pragma once
// Difference of two byte sequences by the O(NP) algorithm (Wu, Manber, Myers,
// Miller), recording the runs of equal bytes that its path slides along. A
// common run shorter than the minimum is not slid along at all, so with a
// minimum above 1 the path keeps only runs long enough to be trusted.

#include <cstdint>
#include <span>
#include <vector>

namespace tov {

// p[first p, first p + length) equals q[first q, first q + length).
struct MatchedRun {
    std::uint32_t p = 0;
    std::uint32_t q = 0;
    std::uint32_t length = 0;

    friend bool operator==(const MatchedRun&, const MatchedRun&) = default;
};

struct SequenceComparison {
    // Insertions plus deletions along the path.
    std::uint64_t editDistance = 0;
    // In increasing positions of both sequences.
    std::vector<MatchedRun> runs;
};

SequenceComparison compareSequences(std::span<const std::uint8_t> p, std::span<const std::uint8_t> q,
                                    std::uint32_t minRunLength);

}  // namespace tov
