/*
 * Collects patch chunks in the order they are added, each body led by a kind byte (0 kept, 1
 * replaced, 2 difference), and build writes the header, the OLDF chunk, those chunks and ENDS. A
 * difference record is made either from an old and a new body or from control entries given
 * directly; its three blocks are each LZ-packed or not as packFlags says.
 */
#include "tests/support/PatchWriter.h"

#include <algorithm>

#include "tests/support/ByteWriter.h"
#include "tests/support/LzWriter.h"

namespace velmarin::test {

// A kept chunk's body is the kind byte alone.
void PatchWriter::keep(const std::string& tag) { chunks_.push_back({tag, Bytes{0}}); }

void PatchWriter::replace(const std::string& tag, Bytes newBody) {
    // Scrambled before the kind byte is put in front, so that byte stays plain.
    if (tag == "CODE" && scramble_) scramble_(newBody);
    Bytes body{1};
    body.insert(body.end(), newBody.begin(), newBody.end());
    chunks_.push_back({tag, std::move(body)});
}

void PatchWriter::difference(const std::string& tag, const Bytes& oldBody, const Bytes& newBody,
                             std::uint8_t packFlags) {
    Bytes record = makeDifferenceRecord(oldBody, newBody, packFlags);
    // Here the whole record, its pack flags and sizes included, is scrambled.
    if (tag == "CODE" && scramble_) scramble_(record);
    Bytes body{2};
    body.insert(body.end(), record.begin(), record.end());
    chunks_.push_back({tag, std::move(body)});
}

void PatchWriter::rawChunk(const std::string& tag, Bytes body) { chunks_.push_back({tag, std::move(body)}); }

PatchWriter::Bytes PatchWriter::build() const {
    ByteWriter w;
    w.ascii("SEP5").u32(110000);
    // The length counts a zero word, 16 zero bytes, the name's length word and the name: a
    // 10-character name gives 34.
    w.tag("OLDF").u32(static_cast<std::uint32_t>(4 + 16 + 4 + baseName_.size()));
    w.u32(0).zeros(16).u32(static_cast<std::uint32_t>(baseName_.size())).ascii(baseName_);
    // rawChunk bodies are written unchanged, with no kind byte added.
    for (const Chunk& c : chunks_) w.tag(c.tag).u32(static_cast<std::uint32_t>(c.body.size())).bytes(c.body);
    w.tag("ENDS").u32(0);
    return w.take();
}

PatchWriter::Bytes PatchWriter::makeDifferenceRecord(const Bytes& oldBody, const Bytes& newBody,
                                                     std::uint8_t packFlags) {
    constexpr std::size_t kStep = 4096;
    const std::size_t common = std::min(oldBody.size(), newBody.size());
    std::vector<ControlEntry> control;
    Bytes difference(common);
    // Wraps modulo 256: old 200 and new 10 give 66.
    for (std::size_t i = 0; i < common; ++i) difference[i] = static_cast<std::uint8_t>(newBody[i] - oldBody[i]);
    // A common length of 10,000 gives entries adding 4,096, 4,096 and 1,808, each copying 0 and
    // seeking 0.
    for (std::size_t at = 0; at < common; at += kStep)
        control.push_back({static_cast<std::uint32_t>(std::min(kStep, common - at)), 0, 0});
    // Bytes the old body has beyond the common length are simply not carried over.
    const Bytes extra(newBody.begin() + static_cast<std::ptrdiff_t>(common), newBody.end());
    if (!extra.empty()) {
        // With an empty old body there is no entry to carry the copy, so one adding nothing is
        // made.
        if (control.empty()) control.push_back({0, 0, 0});
        control.back().copy = static_cast<std::uint32_t>(extra.size());
    }
    return makeDifferenceRecord(control, difference, extra, static_cast<std::uint32_t>(newBody.size()), packFlags);
}

PatchWriter::Bytes PatchWriter::makeDifferenceRecord(const std::vector<ControlEntry>& control,
                                                     const Bytes& difference, const Bytes& extra,
                                                     std::uint32_t newSize, std::uint8_t packFlags) {
    ByteWriter controlBytes;
    // Each entry is 12 bytes: add, copy, then the signed seek.
    for (const ControlEntry& e : control) controlBytes.u32(e.add).u32(e.copy).i32(e.seek);
    const Bytes plain[3] = {controlBytes.take(), difference, extra};
    Bytes stored[3];
    // Bit b of packFlags decides block b: flags 5 pack the control and extra blocks, leaving the
    // difference plain.
    for (int b = 0; b < 3; ++b) stored[b] = (packFlags >> b) & 1 ? compressLz(plain[b]) : plain[b];

    ByteWriter w;
    w.u8(packFlags);
    for (const Bytes& s : stored) w.u32(static_cast<std::uint32_t>(s.size()));
    // Plain sizes follow the stored ones; with packFlags 0 both triples are equal.
    for (const Bytes& p : plain) w.u32(static_cast<std::uint32_t>(p.size()));
    w.u32(newSize);
    for (const Bytes& s : stored) w.bytes(s);
    return w.take();
}

}  // namespace velmarin::test
