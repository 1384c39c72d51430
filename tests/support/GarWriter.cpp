/*
 * Turns a tree of folders, files, external ranges and raw children into an archive. build() walks
 * the tree depth first, giving each file and each folder body a block id from 1 upward. Each
 * folder becomes a collection body listing its children's properties, and assemble() puts the
 * 28-byte header, the blocks and the block table together.
 */
#include "tests/support/GarWriter.h"

#include <map>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {

std::string GarWriter::stringValue(std::string_view text) { return std::string(1, '\x01') + std::string(text); }

std::string GarWriter::int32Value(std::uint32_t v) {
    std::string out(1, '\x05');
    // Little-endian after the type byte: int32Value(1) gives 05 01 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

std::string GarWriter::int64Value(std::uint64_t v) {
    std::string out(1, '\x0A');
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

GarWriter::Bytes GarWriter::collectionBody(const std::vector<GarChild>& children) {
    std::string pool;
    std::map<std::string, std::uint32_t> positions;
    for (const GarChild& child : children) {
        // Each name is stored once as a length byte and its characters. Children {NAME, BID} and
        // {NAME, CTYPE, BID} give NAME at 0, BID at 5 and CTYPE at 9.
        for (const auto& [name, value] : child) {
            if (positions.count(name)) continue;
            positions[name] = static_cast<std::uint32_t>(pool.size());
            pool.push_back(static_cast<char>(name.size()));
            pool += name;
        }
    }
    ByteWriter w;
    // Layout: zero, pool size, pool, zero, child count, then for each child its property count
    // and, per property, the pool position, the value size and the value.
    w.u32(0).u32(static_cast<std::uint32_t>(pool.size())).ascii(pool);
    w.u32(0).u32(static_cast<std::uint32_t>(children.size()));
    for (const GarChild& child : children) {
        w.u32(static_cast<std::uint32_t>(child.size()));
        for (const auto& [name, value] : child)
            w.u32(positions[name]).u32(static_cast<std::uint32_t>(value.size())).ascii(value);
    }
    return w.take();
}

GarWriter::Bytes GarWriter::assemble(const std::vector<Block>& blocks, std::uint32_t rootBlock,
                                     const TableEdit& edit) {
    constexpr std::uint64_t kHeaderSize = 28;
    // The header counts as a first table entry at position 0; blocks follow back to back from byte
    // 28.
    std::vector<TableEntry> entries{{0xFFFFFFFFu, 0, kHeaderSize}};
    std::uint64_t position = kHeaderSize;
    for (const Block& b : blocks) {
        entries.push_back({b.id, position, b.bytes.size()});
        position += b.bytes.size();
    }
    const std::uint64_t tablePosition = position;
    std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    std::uint64_t end = tablePosition;
    // The edit changes only the table as written; the header still points at tablePosition.
    if (edit) edit(count, end, entries);

    ByteWriter w;
    // 4 + 2 + 2 + 8 + 4 + 4 + 4 = 28 bytes.
    w.ascii("GAR ").u16(1).u16(0).u64(tablePosition).u32(0).u32(0).u32(rootBlock);
    for (const Block& b : blocks) w.bytes(b.bytes);
    w.u32(count).u64(end);
    for (const TableEntry& e : entries) w.u32(e.id).u64(e.position).u64(e.size);
    return w.take();
}

void GarWriter::Folder::file(const std::string& name, Bytes bytes) {
    Entry e;
    e.kind = Entry::kFile;
    e.name = name;
    e.bytes = std::move(bytes);
    entries_.push_back(std::move(e));
}

GarWriter::Folder& GarWriter::Folder::folder(const std::string& name) {
    Entry e;
    e.kind = Entry::kFolder;
    e.name = name;
    e.folder = std::make_unique<Folder>();
    entries_.push_back(std::move(e));
    // The new folder lives on the heap, so the reference stays good when more entries are added.
    return *entries_.back().folder;
}

void GarWriter::Folder::external(const std::string& name, const std::string& path, std::uint64_t offset,
                                 std::uint64_t size) {
    Entry e;
    e.kind = Entry::kExternal;
    e.name = name;
    e.path = path;
    e.offset = offset;
    e.size = size;
    entries_.push_back(std::move(e));
}

void GarWriter::Folder::child(GarChild properties) {
    Entry e;
    e.kind = Entry::kRaw;
    e.properties = std::move(properties);
    entries_.push_back(std::move(e));
}

GarWriter::Bytes GarWriter::build() const {
    std::vector<Block> blocks;
    std::uint32_t nextId = 1;
    // Files first, then each folder's body after its children's, so every id a
    // body names is known when the body is written.
    std::function<std::uint32_t(const Folder&)> emit = [&](const Folder& folder) -> std::uint32_t {
        std::vector<GarChild> children;
        for (const auto& e : folder.entries_) {
            switch (e.kind) {
            case Folder::Entry::kFile: {
                // For a root holding file a and folder f with file b, ids go a 1, b 2, f's body 3,
                // root's body 4.
                const std::uint32_t id = nextId++;
                blocks.push_back({id, e.bytes});
                children.push_back({{"NAME", stringValue(e.name)}, {"BID", int32Value(id)}});
                break;
            }
            case Folder::Entry::kFolder: {
                const std::uint32_t id = emit(*e.folder);
                children.push_back(
                    {{"NAME", stringValue(e.name)}, {"CTYPE", int32Value(1)}, {"BID", int32Value(id)}});
                break;
            }
            // An external range points into another file and adds no block.
            case Folder::Entry::kExternal:
                children.push_back({{"NAME", stringValue(e.name)},
                                    {"CTYPE", int32Value(2)},
                                    {"EXTF-PATH", stringValue(e.path)},
                                    {"EXTF-OFF", int64Value(e.offset)},
                                    {"EXTF-SIZE", int64Value(e.size)}});
                break;
            case Folder::Entry::kRaw:
                children.push_back(e.properties);
                break;
            }
        }
        const std::uint32_t id = nextId++;
        blocks.push_back({id, collectionBody(children)});
        return id;
    };
    const std::uint32_t rootId = emit(root_);
    return assemble(blocks, rootId);
}

}  // namespace velmarin::test
