#include "textpres/history/MessageHistoryCmdExecutor.h"

#include <algorithm>
#include <vector>

#include "engine/context/ContextManager.h"
#include "textpres/history/MessageHistoryBuffer.h"

namespace tov {

namespace {

// Header-only records beyond this many replace each other: a run this long
// has already pushed everything older out of the ring.
std::int32_t boundedRepeat(const MessageHistoryBuffer& history, std::int32_t n) {
    return std::min<std::int32_t>(n, static_cast<std::int32_t>(history.capacity() / MessageHistoryBuffer::kHeaderSize));
}

void beginRecords(MessageHistoryBuffer& history, std::uint16_t kind, std::int32_t n) {
    // A refused header means the history is off; the rest would be refused too.
    for (std::int32_t i = boundedRepeat(history, n); i > 0; --i)
        if (!history.beginRecord(kind)) return;
}

}  // namespace

void addVoiceRecord(MessageHistoryBuffer& history, std::uint32_t resource, std::uint32_t audioClass) {
    if (!history.beginRecord(MessageHistoryBuffer::kVoice)) return;
    if (!history.appendUInt32(resource) || !history.appendUInt32(audioClass)) history.removeLastRecord();
}

void addGroupMarkerRecord(MessageHistoryBuffer& history, std::int32_t value) {
    static constexpr std::uint16_t kMarkers[4] = {
        MessageHistoryBuffer::kGroup5Open, MessageHistoryBuffer::kGroup5Close,
        MessageHistoryBuffer::kMessageGroupOpen, MessageHistoryBuffer::kMessageGroupClose};
    if (value >= 0 && value < 4) history.beginRecord(kMarkers[value]);
}

const MessageHistoryCmdExecutor::Command MessageHistoryCmdExecutor::kCommands[5] = {
    {kSetState, false, &MessageHistoryCmdExecutor::setState},
    {kAddEntries, false, &MessageHistoryCmdExecutor::addEntries},
    {kAddVoices, false, &MessageHistoryCmdExecutor::addVoices},
    {kAddGroupMarker, false, &MessageHistoryCmdExecutor::addGroupMarker},
    {kAddHistoryPoint, true, &MessageHistoryCmdExecutor::addHistoryPoint},
};

// Key 0 true clears, key 1 switches recording; in operand order.
bool MessageHistoryCmdExecutor::setState(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            if (reader.readBool()) history_.clear();
        } else if (key == 1) {
            history_.setEnabled(reader.readBool());
        } else {
            return false;
        }
        return true;
    });
    return false;
}

// Key 0 text, key 1 line breaks, key 2 pages; in operand order.
bool MessageHistoryCmdExecutor::addEntries(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) history_.appendText(reader.readWString());
        else if (key == 1) beginRecords(history_, MessageHistoryBuffer::kLineBreak, reader.readInt());
        else if (key == 2) beginRecords(history_, MessageHistoryBuffer::kPage, reader.readInt());
        else return false;
        return true;
    });
    return false;
}

// Key 0 resources, key 1 their classes (-1 where the list is shorter).
bool MessageHistoryCmdExecutor::addVoices(CodeReader& reader, Decoder&) {
    std::vector<std::uint32_t> resources;
    std::vector<std::uint32_t> classes;
    readOperands(reader, [&](std::uint8_t key) {
        if (key > 1) return false;
        const auto value = static_cast<std::uint32_t>(reader.readInt());
        std::vector<std::uint32_t>& list = key == 0 ? resources : classes;
        if (list.size() < kMaxVoices) list.push_back(value);
        return true;
    });
    for (std::size_t i = 0; i < resources.size(); ++i)
        addVoiceRecord(history_, resources[i], i < classes.size() ? classes[i] : 0xFFFFFFFFu);
    return false;
}

// The last value of key 0 counts.
bool MessageHistoryCmdExecutor::addGroupMarker(CodeReader& reader, Decoder&) {
    std::int32_t value = -1;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        value = reader.readInt();
        return true;
    });
    addGroupMarkerRecord(history_, value);
    return false;
}

// The point names the rewind history's newest entry, so the history window
// can offer a jump back to it while the entry is held.
bool MessageHistoryCmdExecutor::addHistoryPoint(CodeReader&, Decoder&) {
    if (!contexts_ || !history_.beginRecord(MessageHistoryBuffer::kHistoryPoint)) return false;
    if (!history_.appendUInt32(static_cast<std::uint32_t>(contexts_->getHistoryPosition()))) history_.removeLastRecord();
    return false;
}

}  // namespace tov
