/*
 * Finds a zone's anchors either by position, through two binary searches over the blocks (sorted
 * by base) and then over a block's ascending offsets, or by key, through a linear scan of each
 * block's key range.
 */
#include "scenario/file/CodeZone.h"

#include <algorithm>

namespace tov {

std::optional<ZoneAnchor> CodeZone::findAnchorAtOrBefore(std::int64_t relative) const {
    auto above = std::upper_bound(anchorBlocks.begin(), anchorBlocks.end(), relative,
                                  [](std::int64_t r, const ZoneAnchorBlock& block) { return r < block.base; });
    if (above == anchorBlocks.begin()) return std::nullopt;
    const ZoneAnchorBlock& block = *(above - 1);
    // When the last block at or below the position has no offsets, there is no anchor, even if an
    // earlier block has some.
    if (block.offsets.empty() || relative < block.base) return std::nullopt;
    const std::int64_t target = relative - block.base;
    // First offset above the target; the one before it is the anchor.
    auto next = std::upper_bound(block.offsets.begin(), block.offsets.end(), target,
                                 [](std::int64_t t, std::uint32_t offset) { return t < offset; });
    if (next == block.offsets.begin()) return std::nullopt;
    // Example: base 100, offsets {0, 8, 20}, firstKey 5 and relative 115 give a target of 15. next
    // then points at 20, so j is 1, and the result is position 108 with key 6.
    const auto j = static_cast<std::uint32_t>(next - block.offsets.begin() - 1);
    return ZoneAnchor{std::int64_t{block.base} + block.offsets[j], block.firstKey + j};
}

std::optional<ZoneAnchor> CodeZone::findAnchorByKey(std::uint32_t key) const {
    for (const ZoneAnchorBlock& block : anchorBlocks) {
        // The range is compared in 64 bits, so firstKey plus count cannot wrap past 2^32.
        if (key >= block.firstKey && std::uint64_t{key} < std::uint64_t{block.firstKey} + block.count())
            return ZoneAnchor{std::int64_t{block.base} + block.offsets[key - block.firstKey], key};
    }
    return std::nullopt;
}

}  // namespace tov
