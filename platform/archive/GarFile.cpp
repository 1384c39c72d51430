/*
 * Opens a block archive and walks its collection tree. open reads the 28-byte header, the block
 * table at the header's table position and the root collection, and commits them to the object
 * only when all three succeed. loadAllCollections and findCollection read sub-collections through
 * loadSubCollection. collectionBlocks_ records every block already read as a collection, so a
 * block named twice, in a cycle or shared between folders, fails instead of looping.
 * getEntryLocation maps a path inside the archive to a byte range of the archive itself or of an
 * external file in its folder.
 */
#include "platform/archive/GarFile.h"

#include <optional>
#include <vector>

#include "platform/archive/GarFieldReader.h"
#include "platform/archive/GarIOException.h"
#include "platform/io/FileSystem.h"

namespace gar {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }
// Printable bytes from 0x20 to 0x7F other than the two separators.
bool isPathByte(char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b >= 0x20 && b <= 0x7F && !isSeparator(c);
}

// The external file's name is stored in the ANSI code page. Until the code-page
// converters are part of the platform library only ASCII names are taken; any
// other name locates nothing rather than a wrongly decoded file.
std::optional<std::u16string> decodeExternalPath(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        // One zero or non-ASCII byte rejects the whole name; each other byte becomes the same
        // UTF-16 code unit.
        if (b == 0 || b >= 0x80) return std::nullopt;
        out.push_back(b);
    }
    return out;
}

}  // namespace

void GarFile::open(const std::u16string& path) {
    // While a file is open, a second open does nothing and keeps the archive already loaded.
    if (stream_.isOpen()) return;
    if (path.empty()) throw IOException("ファイル名が空です。");
    std::u16string fullPath = lumo::io::fs::getFullPath(path);
    std::u16string folderPath = lumo::io::fs::getFullPathDirectory(path);
    if (fullPath.empty() || folderPath.empty()) throw IOException("ファイルのフルパス名が取得できませんでした。");
    if (!stream_.openForReading(fullPath)) throw IOException("アーカイブファイルが開けませんでした。");

    try {
        Header header;
        std::shared_ptr<BlockAllocationTable> table;
        std::shared_ptr<Collection> root;
        collectionBlocks_.clear();
        load(header, table, root);
        // Members change only after load has returned, so a failing archive never leaves a
        // half-read table or root.
        header_ = header;
        table_ = std::move(table);
        root_ = std::move(root);
        fullPath_ = std::move(fullPath);
        folderPath_ = std::move(folderPath);
    } catch (...) {
        // Any failure closes the stream before rethrowing, so a later open can try again.
        stream_.close();
        throw;
    }
}

void GarFile::load(Header& header, std::shared_ptr<BlockAllocationTable>& table, std::shared_ptr<Collection>& root) {
    if (!stream_.isOpen()) throw IOException("開いていないストリームから読み込もうとしました。");
    GarFieldReader in(stream_);
    in.seek(0);
    std::uint8_t raw[28];
    in.read(raw, sizeof raw);
    auto le = [&raw](int offset, int n) {
        std::uint64_t v = 0;
        for (int k = n - 1; k >= 0; --k) v = (v << 8) | raw[offset + k];
        return v;
    };
    // Header layout: magic 0-3, version 4-5, a zero field 6-7, table position 8-15, two reserved
    // u32 at 16-23 and the root block id at 24-27. The reserved fields are not checked.
    header.magic = static_cast<std::uint32_t>(le(0, 4));
    header.version = static_cast<std::uint16_t>(le(4, 2));
    header.zero = static_cast<std::uint16_t>(le(6, 2));
    header.tablePosition = le(8, 8);
    header.reserved1 = static_cast<std::uint32_t>(le(16, 4));
    header.reserved2 = static_cast<std::uint32_t>(le(20, 4));
    header.rootBlock = static_cast<std::uint32_t>(le(24, 4));
    if (header.magic != kMagic) throw IOException("ファイルヘッダーの識別子が合っていません。");
    if (header.version != kVersion || header.zero != 0)
        throw IOException("ファイルヘッダーのバージョンが合っていません。");

    table = std::make_shared<BlockAllocationTable>();
    in.seek(header.tablePosition);
    table->read(in);
    root = readCollection(*table, header.rootBlock, nullptr);
}

std::shared_ptr<Collection> GarFile::readCollection(const BlockAllocationTable& table, std::uint32_t blockId,
                                                    Collection* parent) {
    // A second read of the same block throws. Example: a root in block 3 with a child whose BID is
    // 3 again.
    if (!collectionBlocks_.insert(blockId).second) throw IOException("コレクションの読み取りに失敗しました。");
    // Collection::read seeks before checking any length, so this reader's position count is right
    // before it is used.
    GarFieldReader in(stream_);
    return Collection::read(in, table, blockId, parent);
}

void GarFile::loadSubCollection(Collection::Child& child, Collection* parent) {
    const auto block = child.getInt32("BID");
    if (!block) throw IOException("ブロックと関連づけられていないコレクションが見つかりました。");
    child.collection = readCollection(*table_, *block, parent);
    // A null result is reported as a failed collection read.
    if (!child.collection) throw IOException("コレクションの読み取りに失敗しました。");
}

void GarFile::loadAllCollections() {
    if (!root_) throw IOException("ルートコレクションが読み込まれていません。");
    // Depth first with a list of open folders instead of recursion: a damaged
    // archive may nest collections as deep as it has blocks.
    struct Open {
        Collection* collection;
        Collection::Children::iterator next;
    };
    // Each entry is a collection and the iterator of its next child. The child maps are not
    // changed during the walk, since only Child::collection is set, so the iterators stay valid.
    std::vector<Open> open{{root_.get(), root_->children().begin()}};
    while (!open.empty()) {
        // top refers into open and is not used after push_back, which may move the vector's
        // elements.
        Open& top = open.back();
        if (top.next == top.collection->children().end()) {
            open.pop_back();
            continue;
        }
        Collection* parent = top.collection;
        // The iterator moves on before the walk descends, so the parent resumes at the next
        // sibling once the child's level is popped.
        Collection::Child& child = (top.next++)->second;
        // An absent CTYPE differs from kChildCollection, so only children explicitly marked as
        // collections are descended.
        if (child.getInt32("CTYPE") != kChildCollection) continue;
        // A collection already read is walked without being read again, so it does not trip the
        // repeated-block check.
        if (!child.collection) loadSubCollection(child, parent);
        open.push_back({child.collection.get(), child.collection->children().begin()});
    }
}

std::pair<Collection*, std::string_view> GarFile::findCollection(std::string_view path) {
    if (path.empty()) throw IOException("アーカイブ内パス指定が空です。");
    if (!isSeparator(path[0])) throw IOException("アーカイブ内パス指定は必ず/や\\で始まらなければなりません。");
    if (!root_) throw IOException("ルートコレクションが読み込まれていません。");

    Collection* current = root_.get();
    // Position 1 skips the leading separator that was checked above.
    std::size_t pos = 1;
    while (pos < path.size()) {
        std::size_t end = pos;
        while (end < path.size() && !isSeparator(path[end])) {
            if (!isPathByte(path[end])) throw IOException("パス名に使用できない文字が含まれています。");
            ++end;
        }
        Collection::Child* child = current->find(path.substr(pos, end - pos));
        // The walk stops at the first part that is not a sub-collection and returns the rest of
        // the path from there. Example: with a and b collections, "/a/b/c" gives b and "c"; if x
        // is a file, "/a/x/y" gives a and "x/y".
        if (!child || child->getInt32("CTYPE") != kChildCollection) return {current, path.substr(pos)};
        if (!child->collection) loadSubCollection(*child, current);
        current = child->collection.get();
        // Skips the separator. A trailing one, as in "/a/", ends the loop with an empty rest.
        pos = end + 1;
    }
    // The whole path named collections, so no entry name is left.
    return {current, std::string_view()};
}

std::pair<Collection*, std::string_view> GarFile::findParentCollection(std::string_view path) {
    const auto [collection, rest] = findCollection(path);
    for (char c : rest)
        if (!isPathByte(c)) throw IOException("アーカイブ内パス指定'" + std::string(path) + "'が無効です。");
    return {collection, rest};
}

void GarFile::getEntryLocation(std::string_view path, lumo::io::GarEntryLocation& location) {
    const auto [collection, leaf] = findParentCollection(path);
    // An empty leaf means the path named a collection or ended in a separator.
    if (leaf.empty()) throw IOException("リソース名'" + std::string(path) + "'が無効です。");
    const Collection::Child* child = collection->find(leaf);
    if (!child) throw IOException("リソース'" + std::string(path) + "'が見つかりません。");

    // A child without CTYPE counts as a file.
    switch (child->kind()) {
    case kChildFile: {
        const auto id = child->getInt32("BID");
        const BlockAllocationTable::Block* block = id ? table_->find(*id) : nullptr;
        if (!block) throw IOException("ブロック情報を取得できませんでした。");
        // A file's bytes lie in the archive itself, at its block's position and size.
        location = {fullPath_, static_cast<std::int64_t>(block->position), static_cast<std::int64_t>(block->size)};
        return;
    }
    case kChildExternal: {
        // Cleared first, so every early return below gives an empty path: not found, without
        // throwing.
        location = {};
        const auto name = child->getString("EXTF-PATH");
        const auto offset = child->getInt64("EXTF-OFF");
        const auto size = child->getInt64("EXTF-SIZE");
        if (!name || !offset || !size) return;
        const auto text = decodeExternalPath(*name);
        if (!text) return;
        // Inside the archive's folder only: "..", absolute paths and names that
        // match no file locate nothing.
        const auto resolved = lumo::io::fs::resolveDataPath(folderPath_, *text);
        if (!resolved) return;
        location = {*resolved, static_cast<std::int64_t>(*offset), static_cast<std::int64_t>(*size)};
        return;
    }
    // Only a sub-collection reaches this case, because addChild admits no kind above
    // kChildExternal; a collection has no bytes to locate.
    default:
        throw IOException("内容が取得できないリソース'" + std::string(path) + "'が指定されました。");
    }
}

}  // namespace gar
