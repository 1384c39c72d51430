/*
 * Builds MO catalogue bytes from entries and options set through chained calls. build reads that
 * state without changing it, so it can run more than once. It copies and optionally sorts the
 * entries, then fills the hash table by double hashing unless slots were supplied. It writes the
 * 28-byte header, the id and translation descriptor tables, the hash table and finally the
 * strings, whose offsets are known in advance from the counts.
 */
#include "tests/support/MoWriter.h"

#include <algorithm>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

bool isPrime(std::uint32_t n) {
    if (n < 2) return false;
    for (std::uint32_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

std::uint32_t defaultHashSize(std::size_t count) {
    // (count * 4 + 2) / 3 rounds 4/3 of the count up: 5 entries give 7, already prime; 6 give 8,
    // raised to 11; 0 gives 3.
    std::uint32_t size = std::max<std::uint32_t>(3, static_cast<std::uint32_t>((count * 4 + 2) / 3));
    while (!isPrime(size)) ++size;
    return size;
}

}  // namespace

MoWriter& MoWriter::add(std::string id, std::string translation) {
    entries_.push_back({std::move(id), std::move(translation)});
    return *this;
}

MoWriter& MoWriter::sorted(bool on) {
    sorted_ = on;
    return *this;
}

MoWriter& MoWriter::hashSize(std::uint32_t slots) {
    hashSize_ = slots;
    return *this;
}

MoWriter& MoWriter::hashSlots(std::vector<std::uint32_t> slots) {
    hashSlots_ = std::move(slots);
    return *this;
}

MoWriter& MoWriter::bigEndian(bool on) {
    bigEndian_ = on;
    return *this;
}

std::uint32_t MoWriter::hash(std::string_view id) {
    std::uint32_t h = 0;
    for (char c : id.substr(0, id.find('\0'))) {
        h = (h << 4) + static_cast<unsigned char>(c);
        const std::uint32_t g = h & 0xF0000000u;
        // When the top nibble is set, it is folded into bits 4 to 7 and then cleared, so h never
        // exceeds 28 bits.
        if (g) h ^= (g >> 24) ^ g;
    }
    return h;
}

std::vector<std::uint8_t> MoWriter::build() const {
    std::vector<Entry> entries = entries_;
    if (sorted_) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    }
    const auto count = static_cast<std::uint32_t>(entries.size());
    std::vector<std::uint32_t> slots;
    if (hashSlots_) {
        slots = *hashSlots_;
    } else {
        const std::uint32_t size = hashSize_.value_or(defaultHashSize(entries.size()));
        slots.assign(size, 0);
        // size >= 3 keeps size - 2 above zero for the step; with 1 or 2 slots the table stays all
        // empty.
        for (std::uint32_t i = 0; size >= 3 && i < count; ++i) {
            const std::uint32_t h = hash(entries[i].id);
            std::uint32_t slot = h % size;
            const std::uint32_t step = 1 + h % (size - 2);
            while (slots[slot] != 0) slot = slot >= size - step ? slot - (size - step) : slot + step;
            slots[slot] = i + 1;
        }
    }

    const std::uint32_t idTable = 28;
    const std::uint32_t translationTable = idTable + 8 * count;
    const std::uint32_t hashTable = translationTable + 8 * count;
    // Example: with 2 entries and 3 slots, ids start at 28, translations at 44, the hash table at
    // 60 and the strings at 72.
    std::uint32_t stringOffset = hashTable + 4 * static_cast<std::uint32_t>(slots.size());

    std::vector<std::uint32_t> words = {0x950412DE, 0, count, idTable, translationTable,
                                        static_cast<std::uint32_t>(slots.size()), hashTable};
    std::string strings;
    auto addString = [&](const std::string& s) {
        words.push_back(static_cast<std::uint32_t>(s.size()));
        words.push_back(stringOffset + static_cast<std::uint32_t>(strings.size()));
        strings += s;
        strings.push_back('\0');
    };
    for (const Entry& e : entries) addString(e.id);
    for (const Entry& e : entries) addString(e.translation);
    words.insert(words.end(), slots.begin(), slots.end());

    ByteWriter out;
    for (std::uint32_t w : words) {
        if (bigEndian_) {
            for (int shift = 24; shift >= 0; shift -= 8) out.u8(static_cast<std::uint8_t>(w >> shift));
        } else {
            out.u32(w);
        }
    }
    out.ascii(strings);
    return out.take();
}

}  // namespace velmarin::test
