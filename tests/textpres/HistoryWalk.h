#pragma once
// Reading a message history back as the list of its records, walked from the
// oldest forwards or from the newest backwards. Each walk gives up after more
// steps than the ring could hold records, so a broken chain fails the test
// instead of hanging it.

#include <cstdint>
#include <optional>
#include <vector>

#include "textpres/history/MessageHistoryBuffer.h"

namespace historytest {

struct Record {
    std::uint32_t offset;
    std::uint16_t kind;
    std::uint32_t length;

    bool operator==(const Record&) const = default;
};

inline std::uint32_t maxRecords(const tov::MessageHistoryBuffer& history) {
    return history.capacity() / tov::MessageHistoryBuffer::kHeaderSize + 1;
}

// Oldest first; empty when the walk did not end.
inline std::optional<std::vector<Record>> walkForward(const tov::MessageHistoryBuffer& history) {
    std::vector<Record> records;
    for (std::uint32_t at = history.head(); at != history.tail(); at = history.endOf(at)) {
        if (records.size() > maxRecords(history)) return std::nullopt;
        records.push_back({at, history.kindAt(at), history.recordLength(at)});
    }
    return records;
}

// Newest first; empty when the walk did not end.
inline std::optional<std::vector<Record>> walkBackward(const tov::MessageHistoryBuffer& history) {
    std::vector<Record> records;
    if (history.isEmpty()) return records;
    for (std::uint32_t at = history.last();; at = history.previousOf(at)) {
        if (records.size() > maxRecords(history)) return std::nullopt;
        records.push_back({at, history.kindAt(at), history.recordLength(at)});
        if (at == history.head()) return records;
    }
}

inline std::vector<std::uint16_t> kinds(const tov::MessageHistoryBuffer& history) {
    std::vector<std::uint16_t> out;
    if (const auto records = walkForward(history))
        for (const Record& r : *records) out.push_back(r.kind);
    return out;
}

}  // namespace historytest
