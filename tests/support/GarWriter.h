#pragma once
// Writes block archives ("GAR ") for the reader's tests. GarWriter builds a
// whole archive from a tree of folders, files and external ranges; the static
// helpers lay out hand-made blocks, tables and collection bodies for the
// damaged archives the refusal tests need.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmarin::test {

class GarWriter {
public:
    using Bytes = std::vector<std::uint8_t>;
    // One child record: properties in record order, each a name and a raw value.
    using GarChild = std::vector<std::pair<std::string, std::string>>;

    struct Block {
        std::uint32_t id;  // 0xFFFFFFFF for a block without id
        Bytes bytes;
    };
    struct TableEntry {
        std::uint32_t id;
        std::uint64_t position;
        std::uint64_t size;
    };
    // Lets a test damage the table before it is written.
    using TableEdit = std::function<void(std::uint32_t& count, std::uint64_t& end, std::vector<TableEntry>& entries)>;

    // Typed property values.
    static std::string stringValue(std::string_view text);
    static std::string int32Value(std::uint32_t v);
    static std::string int64Value(std::uint64_t v);

    // A collection body with a name pool holding each distinct property name once.
    static Bytes collectionBody(const std::vector<GarChild>& children);
    // The header (28 bytes, in a first block without id), then the blocks in
    // order, then the table, whose end position is where the table begins.
    static Bytes assemble(const std::vector<Block>& blocks, std::uint32_t rootBlock, const TableEdit& edit = {});

    class Folder {
    public:
        void file(const std::string& name, Bytes bytes);
        Folder& folder(const std::string& name);
        void external(const std::string& name, const std::string& path, std::uint64_t offset, std::uint64_t size);
        // A child with exactly these properties.
        void child(GarChild properties);

    private:
        friend class GarWriter;
        struct Entry {
            enum Kind { kFile, kFolder, kExternal, kRaw } kind = kRaw;
            std::string name;
            Bytes bytes;
            std::unique_ptr<Folder> folder;
            std::string path;
            std::uint64_t offset = 0, size = 0;
            GarChild properties;
        };
        std::vector<Entry> entries_;
    };

    Folder& root() { return root_; }
    Bytes build() const;

private:
    Folder root_;
};

}  // namespace velmarin::test
