// Fuzzes the code-pointer reader: pointers are read one after another from
// the input and mapped onto a code space whose second zone differs from the
// code they were taken from, so the difference search runs too.

#include <cstdint>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/code/CodePointer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> code = [] {
        std::vector<std::uint8_t> bytes(1024);
        std::uint32_t state = 12345;
        for (auto& b : bytes) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
        return bytes;
    }();
    static const std::vector<tov::CodeZone> zones = {
        tov::CodeZone{"a", 0, {tov::ZoneAnchorBlock{false, 10, 5, {0, 40, 300}}}},
        tov::CodeZone{"b", 400, {}}, tov::CodeZone{"", 900, {}}};
    lumo::io::MemoryInputStream in(data, data + size);
    const tov::CodeSpace space{code, zones};
    try {
        for (int i = 0; i < 64; ++i) tov::readCodePointer(in, space, {});
    } catch (const lumo::io::IOException&) {
    }
    return 0;
}
