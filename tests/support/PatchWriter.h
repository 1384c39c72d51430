#pragma once
// Writes scenario patch files ("SEP5"): the header, the "OLDF" chunk naming the
// base file, one patch chunk per base chunk (kept, replaced or changed by a
// difference record) and "ENDS".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmarin::test {

class PatchWriter {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct ControlEntry {
        std::uint32_t add;
        std::uint32_t copy;
        std::int32_t seek;
    };

    explicit PatchWriter(std::string baseName) : baseName_(std::move(baseName)) {}

    // The code chunk's bytes are stored scrambled; the writer scrambles the new
    // body of a replaced "CODE" chunk and the whole difference record of a
    // changed one with this function.
    void setCodeScrambler(std::function<void(Bytes&)> scramble) { scramble_ = std::move(scramble); }

    void keep(const std::string& tag);
    void replace(const std::string& tag, Bytes newBody);
    // packFlags: bit 0 control, bit 1 difference, bit 2 extra block LZ-packed.
    void difference(const std::string& tag, const Bytes& oldBody, const Bytes& newBody, std::uint8_t packFlags = 0);
    // A chunk of the given body as is (kind byte included), for damaged patches.
    void rawChunk(const std::string& tag, Bytes body);

    Bytes build() const;

    // A record whose entries each add at most 4,096 bytes over the common
    // length and whose last entry copies what the new body has beyond it.
    static Bytes makeDifferenceRecord(const Bytes& oldBody, const Bytes& newBody, std::uint8_t packFlags);
    static Bytes makeDifferenceRecord(const std::vector<ControlEntry>& control, const Bytes& difference,
                                      const Bytes& extra, std::uint32_t newSize, std::uint8_t packFlags);

private:
    struct Chunk {
        std::string tag;
        Bytes body;
    };
    std::string baseName_;
    std::function<void(Bytes&)> scramble_;
    std::vector<Chunk> chunks_;
};

}  // namespace velmarin::test
