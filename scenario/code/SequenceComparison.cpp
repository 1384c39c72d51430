/*
 * Computes an edit path between two byte sequences by a furthest-reaching search over diagonals,
 * with the shorter sequence as a and the longer as b so that the goal diagonal delta is never
 * negative. Each diagonal slot holds how far along b its best path has got and a reference-counted
 * chain of the runs that path slid along. snake extends a diagonal from its two neighbours,
 * appends a long-enough run and passes references on. Rounds widen the band of diagonals until the
 * goal diagonal reaches the end of b, and the chain there becomes the result.
 */
#include "scenario/code/SequenceComparison.h"

#include <algorithm>

namespace tov {

namespace {

// Run lists are shared between the diagonals whose paths have them in
// common: each list is a chain of counted nodes in one arena, and a node
// whose count drops to 0 goes back to the free list together with the chain
// it held, without recursion.
class RunLists {
public:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // The new node starts with count 1, owned by the caller, and takes one more reference on list
    // as its parent; a freed node is reused first, with its parent field serving as the free-list
    // link.
    std::uint32_t append(std::uint32_t list, const MatchedRun& run) {
        std::uint32_t node;
        if (free_ != kEmpty) {
            node = free_;
            free_ = nodes_[node].parent;
        } else {
            node = static_cast<std::uint32_t>(nodes_.size());
            nodes_.emplace_back();
        }
        nodes_[node] = Node{run, list, 1};
        addRef(list);
        return node;
    }
    void addRef(std::uint32_t list) {
        if (list != kEmpty) ++nodes_[list].count;
    }
    // Each freed node drops the reference it held on its parent, so the walk climbs the chain only
    // while counts reach 0; a node still shared elsewhere stops it.
    void release(std::uint32_t list) {
        while (list != kEmpty && --nodes_[list].count == 0) {
            const std::uint32_t parent = nodes_[list].parent;
            nodes_[list].parent = free_;
            free_ = list;
            list = parent;
        }
    }
    // Walks from the newest run back to the first, then reverses, so the runs come out in path
    // order.
    std::vector<MatchedRun> collect(std::uint32_t list) const {
        std::vector<MatchedRun> runs;
        for (; list != kEmpty; list = nodes_[list].parent) runs.push_back(nodes_[list].run);
        std::reverse(runs.begin(), runs.end());
        return runs;
    }

private:
    struct Node {
        MatchedRun run;
        std::uint32_t parent = kEmpty;
        std::uint32_t count = 0;
    };
    std::vector<Node> nodes_;
    std::uint32_t free_ = kEmpty;
};

struct Furthest {
    // Starting at -1 makes below.y + 1 give y = 0 on the first diagonal.
    std::int64_t y = -1;
    std::uint32_t list = RunLists::kEmpty;
};

}  // namespace

SequenceComparison compareSequences(std::span<const std::uint8_t> p, std::span<const std::uint8_t> q,
                                    std::uint32_t minRunLength) {
    const bool pIsA = p.size() <= q.size();
    const std::span<const std::uint8_t> a = pIsA ? p : q;
    const std::span<const std::uint8_t> b = pIsA ? q : p;
    const auto m = static_cast<std::int64_t>(a.size());
    const auto n = static_cast<std::int64_t>(b.size());
    const std::int64_t delta = n - m;
    // A minimum of 0 acts as 1, so a zero-length run is never recorded.
    const std::uint32_t minRun = std::max<std::uint32_t>(minRunLength, 1);

    RunLists lists;
    // fp[k] for k from -(m + 1) to n + 1.
    std::vector<Furthest> fp(static_cast<std::size_t>(m + n + 3));
    const std::int64_t origin = m + 1;
    auto at = [&](std::int64_t k) -> Furthest& { return fp[static_cast<std::size_t>(k + origin)]; };

    auto snake = [&](std::int64_t k) {
        const Furthest& below = at(k - 1);
        const Furthest& above = at(k + 1);
        const std::int64_t y1 = below.y + 1;
        const std::int64_t y2 = above.y;
        std::int64_t y;
        std::uint32_t list;
        // Ties take the point from k + 1: below.y = 2 and above.y = 3 give y1 = y2 = 3, so y = 3
        // with above's list.
        if (y2 < y1) {
            y = y1;
            list = below.list;
        } else {
            y = y2;
            list = above.list;
        }
        // The slot's reference is taken before any release, so a chain shared with the slot's old
        // content survives the release below.
        lists.addRef(list);
        const std::int64_t x = y - k;
        if (x >= 0 && x < m && y >= 0 && y < n) {
            std::int64_t length = 0;
            while (x + length < m && y + length < n &&
                   a[static_cast<std::size_t>(x + length)] == b[static_cast<std::size_t>(y + length)])
                ++length;
            // A shorter common run is not slid along: y stays where it was.
            if (length >= minRun) {
                const auto ax = static_cast<std::uint32_t>(x);
                const auto by = static_cast<std::uint32_t>(y);
                const MatchedRun run = pIsA ? MatchedRun{ax, by, static_cast<std::uint32_t>(length)}
                                            : MatchedRun{by, ax, static_cast<std::uint32_t>(length)};
                // The new node holds its own reference on list, so the slot's reference moves from
                // list to the new node.
                const std::uint32_t longer = lists.append(list, run);
                lists.release(list);
                list = longer;
                y += length;
            }
        }
        Furthest& slot = at(k);
        lists.release(slot.list);
        slot.y = y;
        slot.list = list;
    };

    std::int64_t round = 0;
    for (;; ++round) {
        // Diagonals below delta go upward and those above go downward, each reading a neighbour
        // already updated this round; delta comes last, using both.
        for (std::int64_t k = -round; k <= delta - 1; ++k) snake(k);
        for (std::int64_t k = delta + round; k >= delta + 1; --k) snake(k);
        snake(delta);
        // Example: an empty a and a 3-byte b give delta = 3; round 0 puts diagonals 0, 1, 2 at y =
        // 0, 1, 2 and delta at y = 3, ending with editDistance 3.
        if (at(delta).y >= n) break;
    }

    SequenceComparison result;
    result.editDistance = static_cast<std::uint64_t>(delta + 2 * round);
    result.runs = lists.collect(at(delta).list);
    return result;
}

}  // namespace tov
