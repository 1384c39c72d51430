/*
 * Parses the resource chunk: a 32-bit pool length and the pool bytes, a 32-bit entry count, then
 * for each entry three compact string references, a compact property count and name/value pairs.
 * Everything is built in locals and moved into the members only at the end, so a throw leaves the
 * old table intact. A compact value is one lead byte: a small signed integer, or a 1–4 byte
 * integer or pool offset. Each string is checked to lie wholly inside the pool.
 */
#include "scenario/file/ResourceTable.h"

#include "platform/io/StreamReadWrite.h"
#include "scenario/file/BoundedRead.h"

namespace tov {
namespace {

// 1 to 4 little-endian bytes; up to 3 bytes are sign-extended from their top bit.
std::int32_t readSizedInteger(lumo::io::InputStream& in, unsigned byteCount) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < byteCount; ++i) v |= static_cast<std::uint32_t>(lumo::io::readByte(in)) << (8 * i);
    if (byteCount < 4) {
        // Example: bytes 0xFF 0xFF give shift 16, and 0xFFFF0000 read as signed and shifted back
        // gives -1, while 0x7F 0x00 stays 127.
        const unsigned shift = 32 - 8 * byteCount;
        v = static_cast<std::uint32_t>(static_cast<std::int32_t>(v << shift) >> shift);
    }
    return static_cast<std::int32_t>(v);
}

PackedString readString(lumo::io::InputStream& in, const std::uint8_t* pool, std::size_t poolSize) {
    const CompactValue v = readCompactValue(in, pool, poolSize);
    if (!v.isString) lumo::io::throwIOFormatException();
    return v.string;
}

}  // namespace

CompactValue readCompactValue(lumo::io::InputStream& in, const std::uint8_t* pool, std::size_t poolSize) {
    const std::uint8_t lead = lumo::io::readByte(in);
    CompactValue value;
    if (lead <= 0x1F) {
        // A 5-bit signed integer: 0x1F gives -1, 0x10 gives -16, 0x0F gives 15.
        value.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(lead) << 27) >> 27;
    } else if (lead >= 0x80 && lead <= 0x83) {
        // The low two bits are the byte count minus one, so 0x82 is followed by three bytes.
        value.integer = readSizedInteger(in, (lead & 3u) + 1);
    } else if (lead >= 0x90 && lead <= 0x93 && pool) {
        const std::int32_t offset = readSizedInteger(in, (lead & 3u) + 1);
        // Offsets of up to three bytes are sign-extended, so a one-byte 0x80 reads as -128 and is
        // refused here.
        if (offset < 0) lumo::io::throwIOFormatException();
        const auto at = static_cast<std::uint64_t>(offset);
        // In 64 bits so the sums cannot wrap; first the 4-byte count must fit in the pool, then
        // the bytes it counts.
        if (at + 4 > poolSize) lumo::io::throwIOFormatException();
        const PackedString s(pool + at);
        if (at + 4 + s.size() > poolSize) lumo::io::throwIOFormatException();
        value.isString = true;
        value.string = s;
    } else {
        lumo::io::throwIOFormatException();
    }
    return value;
}

std::uint32_t fnv1a32(std::string_view bytes) {
    // FNV-1a offset basis and prime; each byte is xored in before the multiply.
    std::uint32_t h = 2166136261u;
    for (char c : bytes) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

void ResourceTable::read(lumo::io::MemoryInputStream& in) {
    const std::uint32_t poolSize = lumo::io::readUInt32(in);
    requireBytes(in, poolSize);
    // An empty pool still gets a one-byte allocation, but no string can use it, since every string
    // needs four bytes inside poolSize.
    auto pool = std::make_unique<std::uint8_t[]>(poolSize == 0 ? 1 : poolSize);
    if (in.read(pool.get(), poolSize) != poolSize) lumo::io::throwIOFormatException();
    const std::uint8_t* p = pool.get();

    const std::uint32_t count = lumo::io::readUInt32(in);
    std::vector<ResourceEntry> entries;
    // An entry takes at least seven bytes (three pool references and a count).
    entries.reserve(std::min<std::size_t>(count, in.remaining() / 7));
    for (std::uint32_t i = 0; i < count; ++i) {
        ResourceEntry e;
        e.name = readString(in, p, poolSize);
        e.kind = readString(in, p, poolSize);
        e.source = readString(in, p, poolSize);
        // Read with no pool, so a string lead byte for the count is malformed.
        const CompactValue n = readCompactValue(in, nullptr, 0);
        // A property takes at least three bytes; a negative count is no count.
        if (n.integer < 0) lumo::io::throwIOFormatException();
        requireBytes(in, static_cast<std::uint64_t>(n.integer) * 3);
        e.properties.reserve(static_cast<std::size_t>(n.integer));
        for (std::int32_t j = 0; j < n.integer; ++j) {
            ResourceProperty prop;
            prop.name = readString(in, p, poolSize);
            const CompactValue v = readCompactValue(in, p, poolSize);
            if (v.isString) {
                prop.type = ResourceProperty::kString;
                prop.string = v.string;
            } else {
                prop.type = ResourceProperty::kInteger;
                prop.integer = v.integer;
            }
            e.properties.push_back(prop);
        }
        entries.push_back(std::move(e));
    }

    std::unordered_map<std::string_view, std::int32_t, NameHash> index;
    for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].name.view(), static_cast<std::int32_t>(i));

    // Members change only after everything has parsed. Moving the unique_ptr keeps the pool bytes
    // where they are, so the index's string_view keys stay valid.
    pool_ = std::move(pool);
    poolSize_ = poolSize;
    entries_ = std::move(entries);
    index_ = std::move(index);
}

std::int32_t ResourceTable::findIndex(std::string_view name) const {
    if (name.empty()) return -1;
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

}  // namespace tov
