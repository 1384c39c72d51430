// Prints, for the independent check against numpy: the generator's record
// after a new game as hex words (624 state words, then the index), then the
// first 1,000 numbers it draws, one decimal number per line.

#include <cstdint>
#include <cstdio>

#include "platform/io/ByteArrayOutputStream.h"
#include "scenario/RandomGenerator.h"

int main() {
    tov::RandomGenerator generator;
    generator.next();
    generator.reset();
    lumo::io::ByteArrayOutputStream record;
    generator.save(record);
    std::printf("record %zu\n", record.size());
    for (std::size_t at = 0; at + 4 <= record.size(); at += 4) {
        const std::uint8_t* b = record.data() + at;
        const std::uint32_t word = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        std::printf("%08x\n", static_cast<unsigned>(word));
    }
    for (int i = 0; i < 1000; ++i) std::printf("%u\n", static_cast<unsigned>(generator.next()));
    return 0;
}
