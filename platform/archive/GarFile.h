#pragma once
// A read-only block archive ("GAR "): the header, the block allocation table and
// the tree of collections, and the lookup of an entry's bytes by its path inside
// the archive. Every operation throws gar::IOException.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/archive/BinaryFileStreamLumo.h"
#include "platform/archive/BlockAllocationTable.h"
#include "platform/archive/Collection.h"
#include "platform/archive/GarEntryLocation.h"

namespace gar {

class GarFile {
public:
    static constexpr std::uint32_t kMagic = 0x20524147;  // "GAR "
    static constexpr std::uint16_t kVersion = 1;

    GarFile() = default;
    GarFile(const GarFile&) = delete;
    GarFile& operator=(const GarFile&) = delete;

    // Does nothing when a file is already open.
    void open(const std::u16string& path);
    // The tree stays in memory; collections not loaded yet can no longer be read.
    void close() { stream_.close(); }
    void loadAllCollections();

    // The collection the path leads to and the rest of the path from the first
    // element that is missing or not a collection (empty when the path ends).
    std::pair<Collection*, std::string_view> findCollection(std::string_view path);
    // The collection holding the entry and the entry's name.
    std::pair<Collection*, std::string_view> findParentCollection(std::string_view path);
    void getEntryLocation(std::string_view path, lumo::io::GarEntryLocation& location);

    const std::u16string& fullPath() const { return fullPath_; }
    const std::u16string& folderPath() const { return folderPath_; }

private:
    struct Header {
        std::uint32_t magic = 0;
        std::uint16_t version = 0;
        std::uint16_t zero = 0;
        std::uint64_t tablePosition = 0;
        std::uint32_t reserved1 = 0;
        std::uint32_t reserved2 = 0;
        std::uint32_t rootBlock = 0;
    };

    void load(Header& header, std::shared_ptr<BlockAllocationTable>& table, std::shared_ptr<Collection>& root);
    void loadSubCollection(Collection::Child& child, Collection* parent);
    std::shared_ptr<Collection> readCollection(const BlockAllocationTable& table, std::uint32_t blockId,
                                               Collection* parent);

    BinaryFileStreamLumo stream_;
    Header header_;
    std::shared_ptr<BlockAllocationTable> table_;
    std::shared_ptr<Collection> root_;
    std::u16string fullPath_;
    std::u16string folderPath_;
    // Each block is read as a collection at most once: a collection naming its
    // own block or an ancestor's would otherwise be read forever, and blocks
    // shared between collections could multiply the work without end.
    std::unordered_set<std::uint32_t> collectionBlocks_;
};

}  // namespace gar
