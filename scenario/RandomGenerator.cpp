/*
 * Seeds, saves and restores the scenario's Mersenne Twister and maps its words onto inclusive
 * ranges.
 */
#include "scenario/RandomGenerator.h"

#include <array>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

bool RandomGenerator::reset() {
    generator_.seed(kNewGameSeed);
    return true;
}

void RandomGenerator::save(lumo::io::OutputStream& out) {
    for (std::uint32_t word : generator_.state()) lumo::io::writeUInt32(out, word);
    lumo::io::writeUInt32(out, generator_.index());
}

bool RandomGenerator::load(lumo::io::InputStream& in) {
    std::array<std::uint32_t, Mt19937::kStateWords> words;
    // All 625 words are read before setState, so a record that ends early throws with the
    // generator untouched.
    for (std::uint32_t& word : words) word = lumo::io::readUInt32(in);
    const std::uint32_t index = lumo::io::readUInt32(in);
    if (!generator_.setState(words, index)) lumo::io::throwIOFormatException();
    return true;
}

std::int32_t RandomGenerator::uniform(std::int32_t min, std::int32_t max) {
    if (min == max) return min;
    const std::uint32_t base = static_cast<std::uint32_t>(min);
    const std::uint32_t range = static_cast<std::uint32_t>(max) - base;
    constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    if (range == kAll) return static_cast<std::int32_t>(base + next());
    // For 1 to 6, bucket is 715827882, and draws of 4294967292 and above give quotient 6, which is
    // drawn again.
    std::uint32_t bucket = kAll / (range + 1);
    // For a power-of-two size such as 2, this makes bucket 2147483648, so no draw is ever
    // repeated.
    if (kAll % (range + 1) == range) ++bucket;
    for (;;) {
        const std::uint32_t quotient = next() / bucket;
        if (quotient <= range) return static_cast<std::int32_t>(base + quotient);
    }
}

}  // namespace tov
