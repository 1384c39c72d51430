/*
 * Parses one collection block. After a skipped u32 comes a length-prefixed pool of property names,
 * then another skipped u32, the child count and each child's properties. A property points into
 * the pool at a length byte followed by its name, and its value is kept raw: a type byte, then the
 * payload, which the getters decode only on request. Children are keyed by their NAME property;
 * sub-collections are left for the caller to read into Child::collection. The destructor flattens
 * nested collections into a list.
 */
#include "platform/archive/Collection.h"

#include <vector>

#include "platform/archive/BlockAllocationTable.h"
#include "platform/archive/GarFieldReader.h"

namespace gar {

namespace {

constexpr std::uint32_t kMaxChildren = 0x100000;
constexpr std::uint32_t kMaxProperties = 1023;
constexpr std::uint8_t kTypeString = 1;
constexpr std::uint8_t kTypeInt32 = 5;
constexpr std::uint8_t kTypeInt64 = 10;

const std::string* findValue(const Collection::Child& child, std::string_view name) {
    const auto it = child.properties.find(name);
    return it == child.properties.end() ? nullptr : &it->second;
}

// Reads bytes v[1] to v[count], skipping the type byte at v[0]. Example: 05 01 00 00 00 with count
// 4 gives 1. Callers check the size first, because v must hold count + 1 bytes.
std::uint64_t littleEndian(const std::string& v, std::size_t count) {
    std::uint64_t out = 0;
    for (std::size_t i = count; i > 0; --i) out = (out << 8) | static_cast<std::uint8_t>(v[i]);
    return out;
}

}  // namespace

std::optional<std::string_view> Collection::Child::getString(std::string_view name) const {
    const std::string* v = findValue(*this, name);
    // The empty check comes before reading the type byte. The string is everything after that byte
    // and may be empty.
    if (!v || v->empty() || static_cast<std::uint8_t>((*v)[0]) != kTypeString) return std::nullopt;
    return std::string_view(*v).substr(1);
}

std::optional<std::uint32_t> Collection::Child::getInt32(std::string_view name) const {
    const std::string* v = findValue(*this, name);
    // Exactly a type byte plus four payload bytes, so littleEndian never reads past the end.
    if (!v || v->size() != 5 || static_cast<std::uint8_t>((*v)[0]) != kTypeInt32) return std::nullopt;
    return static_cast<std::uint32_t>(littleEndian(*v, 4));
}

std::optional<std::uint64_t> Collection::Child::getInt64(std::string_view name) const {
    const std::string* v = findValue(*this, name);
    if (!v || v->size() != 9 || static_cast<std::uint8_t>((*v)[0]) != kTypeInt64) return std::nullopt;
    return littleEndian(*v, 8);
}

Collection::~Collection() {
    // Nested collections are released one at a time from a list rather than by
    // nested destructor calls, so a deep tree cannot exhaust the stack.
    std::vector<std::shared_ptr<Collection>> pending;
    // Moves each child's sub-collection pointer into pending, which leaves the child's own pointer
    // empty.
    auto detach = [&pending](Collection& c) {
        for (auto& [name, child] : c.children_)
            if (child.collection) pending.push_back(std::move(child.collection));
    };
    detach(*this);
    while (!pending.empty()) {
        std::shared_ptr<Collection> next = std::move(pending.back());
        pending.pop_back();
        // Only a collection whose last owner is this pointer is emptied. One still held elsewhere
        // keeps its children and only loses this reference. When next is released, its children no
        // longer own collections, so its destructor recurses no further.
        if (next.use_count() == 1) detach(*next);
    }
}

Collection::Child* Collection::find(std::string_view name) {
    const auto it = children_.find(name);
    return it == children_.end() ? nullptr : &it->second;
}

std::shared_ptr<Collection> Collection::read(GarFieldReader& in, const BlockAllocationTable& table,
                                             std::uint32_t blockId, Collection* parent) {
    // An id with the top bit set, kNoId among them, is treated as naming no block, without a
    // lookup.
    const BlockAllocationTable::Block* block =
        static_cast<std::int32_t>(blockId) < 0 ? nullptr : table.find(blockId);
    if (!block) throw IOException("コレクションデータのブロック情報を取得できませんでした。");

    in.seek(block->position);
    in.u32();
    // bytes checks the pool length against the file's remaining bytes before allocating it.
    const std::string pool = in.bytes(in.u32());
    in.u32();
    const std::uint32_t childCount = in.u32();
    if (childCount >= kMaxChildren) throw IOException("コレクション内の子要素数が大きすぎます。");

    auto collection = std::make_shared<Collection>(parent);
    for (std::uint32_t c = 0; c < childCount; ++c) {
        const std::uint32_t propertyCount = in.u32();
        if (propertyCount > kMaxProperties) throw IOException("プロパティ数が多すぎます。");
        Child child;
        for (std::uint32_t p = 0; p < propertyCount; ++p) {
            const std::uint32_t namePosition = in.u32();
            const std::uint32_t valueLength = in.u32();
            // The value is read before its name is checked, keeping the reader in step with the
            // file.
            std::string value = in.bytes(valueLength);
            if (namePosition >= pool.size()) throw IOException("プロパティ名の位置が正しくありません。");
            // The pool byte at namePosition is the name's length, and the name follows it.
            // Example: a pool of size 10 with namePosition 7 has 2 bytes after the length byte, so
            // a length of 3 is refused.
            const std::size_t nameLength = static_cast<std::uint8_t>(pool[namePosition]);
            if (nameLength < 1 || nameLength > 127 || nameLength > pool.size() - namePosition - 1)
                throw IOException("プロパティ名の位置が正しくありません。");
            // If a child repeats a property name, the later value replaces the earlier one.
            child.properties.insert_or_assign(pool.substr(namePosition + 1, nameLength), std::move(value));
        }
        // A child that addChild refuses, including a second child with the same NAME, fails the
        // whole read.
        if (!collection->addChild(std::move(child)))
            throw IOException("読み込んだ子要素をコレクションへ追加できませんでした。");
    }
    collection->modified_ = false;
    return collection;
}

bool Collection::addChild(Child child) {
    // A child must have a string NAME. A CTYPE, if present, must not exceed kChildExternal, and
    // file and collection kinds need an int32 BID. Without a readable CTYPE, a BID is needed
    // instead. An external child may have no BID.
    const auto name = child.getString("NAME");
    if (!name) return false;
    const auto kind = child.getInt32("CTYPE");
    const bool hasBlock = child.getInt32("BID").has_value();
    if (kind) {
        if ((*kind == kChildFile || *kind == kChildCollection) && !hasBlock) return false;
        if (*kind > kChildExternal) return false;
    } else if (!hasBlock) {
        return false;
    }
    return children_.emplace(std::string(*name), std::move(child)).second;
}

}  // namespace gar
