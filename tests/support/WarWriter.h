#pragma once
// Writes sound archives in both layouts for the reader's tests: "war " with
// fixed-size entry records and "war2" with a table of entry starts and a small
// header at each entry. Entries hold PCM or compressed wave data, an Ogg
// stream, a file name, or any bytes a refusal test needs.

#include <cstdint>
#include <string>
#include <vector>

namespace velmarin::test {

class WarWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Entry {
        std::uint8_t type = 0;
        Bytes data;  // the entry's data area as stored
        bool streaming = false;
        // "war2" writes loop settings only when asked; "war " records always hold them.
        bool hasLoop = false;
        std::uint32_t loopStart = 0;
        std::uint32_t loopEnd = 0;
        std::int32_t loopCount = 0;
    };

    // The data area of types 0 and 1: format block size, sound size, format block, sound.
    static Bytes waveData(const Bytes& formatBlock, const Bytes& sound);
    // A type-5 name, bytes as they are stored.
    static Entry fileReference(const std::string& name);

    Entry& add(Entry entry);

    // "war ": header, then a table whose records are stride bytes apart (24 at
    // least), then the data of every entry in order, followed by trailer.
    Bytes buildWar(std::uint32_t stride = 24, const Bytes& trailer = {}) const;
    // "war2": header, the table of count + 1 entry starts, then the entries;
    // the last start marks the end of the last entry, followed by trailer.
    Bytes buildWar2(const Bytes& trailer = {}) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace velmarin::test
