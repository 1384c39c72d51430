// Fuzzes the message history's saved record. A ring that loads must be
// walkable both ways to its end within as many steps as it can hold records,
// readable record by record, and must save and load again to the same bytes.

#include <cstdint>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "textpres/history/MessageHistoryBuffer.h"

namespace {

std::vector<std::uint8_t> saved(tov::MessageHistoryBuffer& history) {
    lumo::io::ByteArrayOutputStream out;
    history.save(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tov::MessageHistoryBuffer history;
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!history.load(in)) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    const std::uint32_t limit = history.capacity() / tov::MessageHistoryBuffer::kHeaderSize + 1;
    std::uint32_t forward = 0;
    for (std::uint32_t at = history.head(); at != history.tail(); at = history.endOf(at)) {
        if (++forward > limit) __builtin_trap();
        auto reader = history.recordAt(at);
        if (history.kindAt(at) == tov::MessageHistoryBuffer::kVoice) reader.readVoice();
        else reader.readText();
        if (reader.failed()) __builtin_trap();
    }
    std::uint32_t backward = 0;
    if (!history.isEmpty()) {
        for (std::uint32_t at = history.last();; at = history.previousOf(at)) {
            if (++backward > forward) __builtin_trap();
            if (at == history.head()) break;
        }
    }
    if (backward != forward) __builtin_trap();
    const std::vector<std::uint8_t> first = saved(history);
    tov::MessageHistoryBuffer again;
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!again.load(back) || saved(again) != first) __builtin_trap();
    return 0;
}
