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
    for (std::uint32_t& word : words) word = lumo::io::readUInt32(in);
    const std::uint32_t index = lumo::io::readUInt32(in);
    if (!generator_.setState(words, index)) lumo::io::throwIOFormatException();
    return true;
}

}  // namespace tov
