#pragma once
// The "RES2" chunk: a string pool, the entries that point into it, and the
// index from entry name to entry index.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/io/InputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/file/ResourceEntry.h"

namespace tov {

// A compact value: an integer, or a string in the pool.
struct CompactValue {
    bool isString = false;
    std::int32_t integer = 0;
    PackedString string;
};

// One compact value. Strings need a pool; without one (null) a string lead
// byte is malformed, as is every lead byte the format does not define.
CompactValue readCompactValue(lumo::io::InputStream& in, const std::uint8_t* pool, std::size_t poolSize);

// The 32-bit FNV-1a hash of the bytes.
std::uint32_t fnv1a32(std::string_view bytes);

class ResourceTable {
public:
    // Replaces the contents by the chunk's; on a failure the table is unchanged.
    void read(lumo::io::MemoryInputStream& in);

    const std::vector<ResourceEntry>& entries() const { return entries_; }
    // -1 for an empty name and for a name not in the table.
    std::int32_t findIndex(std::string_view name) const;

private:
    struct NameHash {
        std::size_t operator()(std::string_view s) const { return fnv1a32(s); }
    };

    std::unique_ptr<std::uint8_t[]> pool_;
    std::size_t poolSize_ = 0;
    std::vector<ResourceEntry> entries_;
    // Keys view the pool; the lower index stays when two entries share a name.
    std::unordered_map<std::string_view, std::int32_t, NameHash> index_;
};

}  // namespace tov
