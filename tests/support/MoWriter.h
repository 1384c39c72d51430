#pragma once
// Writes GNU MO message catalogues for the catalogue reader's tests, including
// damaged ones: unsorted ids, chosen or corrupt hash slots, big-endian order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::test {

class MoWriter {
public:
    // An id may hold a plural ("one\0many"); so may a translation.
    MoWriter& add(std::string id, std::string translation);
    // Entries are written sorted by id unless this is switched off.
    MoWriter& sorted(bool on);
    // The number of hash slots (0: no hash table); by default the next prime
    // at or above 4/3 of the entry count, at least 3, as msgfmt chooses.
    MoWriter& hashSize(std::uint32_t slots);
    // Replaces the computed slot values (index + 1, 0 for empty).
    MoWriter& hashSlots(std::vector<std::uint32_t> slots);
    MoWriter& bigEndian(bool on);

    std::vector<std::uint8_t> build() const;

    // The hash of GNU gettext over the id up to its first 0 byte.
    static std::uint32_t hash(std::string_view id);

private:
    struct Entry {
        std::string id;
        std::string translation;
    };
    std::vector<Entry> entries_;
    bool sorted_ = true;
    bool bigEndian_ = false;
    std::optional<std::uint32_t> hashSize_;
    std::optional<std::vector<std::uint32_t>> hashSlots_;
};

}  // namespace velmarin::test
