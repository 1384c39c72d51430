/*
 * Builds sound archive bytes from the entries collected by add, in either layout. buildWar writes
 * a 16-byte header (tag, table offset, count, stride), eight zero bytes, one record per entry
 * whose data offsets are summed in entry order, and then all entry data. buildWar2 writes its
 * header, count + 1 start offsets, and then each entry as a flag byte, optional loop fields and
 * its data. waveData and fileReference only make entry contents.
 */
#include "tests/support/WarWriter.h"

#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

constexpr std::uint32_t kHeaderSize = 16;
constexpr std::uint32_t kTableLead = 8;  // bytes at the table offset before its first item

}  // namespace

WarWriter::Bytes WarWriter::waveData(const Bytes& formatBlock, const Bytes& sound) {
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(formatBlock.size())).u32(static_cast<std::uint32_t>(sound.size()));
    w.bytes(formatBlock).bytes(sound);
    return w.take();
}

WarWriter::Entry WarWriter::fileReference(const std::string& name) {
    Entry e;
    e.type = 5;
    e.data.assign(name.begin(), name.end());
    return e;
}

WarWriter::Entry& WarWriter::add(Entry entry) {
    entries_.push_back(std::move(entry));
    return entries_.back();
}

WarWriter::Bytes WarWriter::buildWar(std::uint32_t stride, const Bytes& trailer) const {
    const auto count = static_cast<std::uint32_t>(entries_.size());
    const std::uint32_t table = kHeaderSize;
    // Data starts past the header, the lead and every record: with 2 entries and stride 24, 16 + 8
    // + 48 = 72.
    std::uint32_t dataAt = table + kTableLead + count * stride;
    ByteWriter w;
    w.ascii("war ").u32(table).u32(count).u32(stride);
    w.zeros(kTableLead);
    for (const Entry& e : entries_) {
        const auto size = static_cast<std::uint32_t>(e.data.size());
        w.u32(dataAt).u32(size).u32(e.loopStart).u32(e.loopEnd).i32(e.loopCount);
        w.u32(e.type | (e.streaming ? 0x100u : 0u));
        // Each record fills 24 bytes with six 32-bit fields; the rest of the stride is zero
        // padding.
        w.zeros(stride - 24);
        dataAt += size;
    }
    for (const Entry& e : entries_) w.bytes(e.data);
    w.bytes(trailer);
    return w.take();
}

WarWriter::Bytes WarWriter::buildWar2(const Bytes& trailer) const {
    const auto count = static_cast<std::uint32_t>(entries_.size());
    const std::uint32_t table = kHeaderSize;
    // The first entry follows the count + 1 offsets: with 2 entries, 16 + 8 + 12 = 36.
    std::uint32_t start = table + kTableLead + (count + 1) * 4;
    ByteWriter w;
    w.ascii("war2").u32(table).u32(0).u32(count);
    w.zeros(kTableLead);
    for (const Entry& e : entries_) {
        w.u32(start);
        // Each entry takes one flag byte, plus 12 bytes of loop fields when it has a loop.
        start += (e.hasLoop ? 13 : 1) + static_cast<std::uint32_t>(e.data.size());
    }
    w.u32(start);
    for (const Entry& e : entries_) {
        // The low four bits hold the type, 0x80 marks streaming and 0x40 marks loop fields
        // following.
        w.u8(static_cast<std::uint8_t>((e.type & 0x0F) | (e.streaming ? 0x80 : 0) | (e.hasLoop ? 0x40 : 0)));
        if (e.hasLoop) w.u32(e.loopStart).u32(e.loopEnd).i32(e.loopCount);
        w.bytes(e.data);
    }
    w.bytes(trailer);
    return w.take();
}

}  // namespace velmarin::test
