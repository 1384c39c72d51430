#pragma once
// Where each block of an archive lies. The blocks tile the file from position 0
// without gaps; a block with an id can be named by a collection's properties.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gar {

class GarFieldReader;

class BlockAllocationTable {
public:
    static constexpr std::uint64_t kLimit = 0xFFFFFFFFFFFFFFFEull;
    static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
    static constexpr std::uint32_t kMaxBlocks = 0xFFFFFF;

    struct Block {
        bool hasId;
        std::uint32_t id;
        std::uint64_t position;
        std::uint64_t size;
    };

    // Reads the table at the reader's position; throws gar::IOException.
    void read(GarFieldReader& in);

    // Null when id names no block.
    const Block* find(std::uint32_t id) const;
    const std::vector<Block>& blocks() const { return blocks_; }
    std::uint64_t endPosition() const { return end_; }

private:
    bool add(std::uint32_t id, std::uint64_t position, std::uint64_t size);

    std::uint64_t base_ = 0;
    std::vector<Block> blocks_;
    // Keyed by id rather than indexed by it: an id near 2^32 must not cost a
    // table of 2^32 slots.
    std::unordered_map<std::uint32_t, std::size_t> byId_;
    std::uint64_t end_ = 0;
    bool modified_ = false;
};

}  // namespace gar
