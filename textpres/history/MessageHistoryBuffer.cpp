/*
 * Implements the history ring: reads and writes split at the ring's end, cursors over one payload,
 * appending records while the oldest are dropped for room, and the saved record. Writers call
 * beginRecord and then appendData or its wrappers, and each write keeps the newest header's end
 * field equal to tail. Loading replaces this buffer only after isChainSound accepts the copy.
 */
#include "textpres/history/MessageHistoryBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/io/LittleEndian.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

namespace {

// The payload size a kind's records must have; -1 for text (any even size).
std::int64_t payloadSizeOf(std::uint16_t kind) {
    switch (kind) {
        case MessageHistoryBuffer::kVoice: return 8;
        case MessageHistoryBuffer::kHistoryPoint: return 4;
        case MessageHistoryBuffer::kText:
        case MessageHistoryBuffer::kRubyBase:
        case MessageHistoryBuffer::kRubyText: return -1;
        // Pages, line breaks and group markers are header-only; an unknown kind also lands here,
        // but isChainSound rejects it by isKnownKind before asking its size.
        default: return 0;
    }
}

}  // namespace

// --- RecordReader ------------------------------------------------------------

std::uint32_t MessageHistoryBuffer::RecordReader::readUInt32() {
    // Takes min(4, remaining) bytes and never a negative count: with 2 bytes left, those two
    // become the low half of the value with zeros above, remaining drops to 0 and the reader
    // fails.
    const std::uint32_t n = remaining_ >= 4 ? 4 : remaining_ > 0 ? static_cast<std::uint32_t>(remaining_) : 0;
    std::uint8_t bytes[4] = {};
    buffer_->readBytes(position_, bytes, n);
    position_ = (position_ + n) % buffer_->capacity();
    remaining_ -= n;
    if (n < 4) failed_ = true;
    return lumo::io::readU32Le(bytes);
}

MessageHistoryBuffer::RecordReader::Voice MessageHistoryBuffer::RecordReader::readVoice() {
    Voice voice{readUInt32(), 0};
    voice.audioClass = readUInt32();
    if (failed_) voice = {0xFFFFFFFFu, 0xFFFFFFFFu};
    return voice;
}

std::u16string MessageHistoryBuffer::RecordReader::readText() {
    if (remaining_ < 0) {
        failed_ = true;
        return {};
    }
    // An odd trailing byte is not read and stays in remaining, so 7 bytes give 3 units and leave
    // 1; each unit goes through readBytes, which joins a unit split by the ring's end.
    std::u16string text(static_cast<std::size_t>(remaining_ / 2), u'\0');
    for (char16_t& unit : text) {
        unit = buffer_->readUInt16At(position_);
        position_ = (position_ + 2) % buffer_->capacity();
    }
    remaining_ -= static_cast<std::int64_t>(text.size()) * 2;
    return text;
}

// --- ring access ---------------------------------------------------------------

MessageHistoryBuffer::MessageHistoryBuffer(std::uint32_t capacity) : capacity_(capacity), data_(capacity) {}

void MessageHistoryBuffer::readBytes(std::uint32_t offset, void* out, std::uint32_t n) const {
    // Any n above zero exceeds a zero capacity, so this test also keeps the modulo below from
    // dividing by zero; a refused read leaves out untouched, which is why callers zero their
    // buffers.
    if (n == 0 || n > capacity_) return;
    offset %= capacity_;
    // Copies up to the ring's end, then the rest from the start: offset 32766 and n 4 in a
    // 32768-byte ring take two bytes from each end.
    const std::uint32_t first = std::min(n, capacity_ - offset);
    auto* to = static_cast<std::uint8_t*>(out);
    std::memcpy(to, data_.data() + offset, first);
    std::memcpy(to + first, data_.data(), n - first);
}

void MessageHistoryBuffer::writeBytes(std::uint32_t offset, const void* bytes, std::uint32_t n) {
    if (n == 0 || n > capacity_) return;
    offset %= capacity_;
    const std::uint32_t first = std::min(n, capacity_ - offset);
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    std::memcpy(data_.data() + offset, from, first);
    std::memcpy(data_.data(), from + first, n - first);
}

std::uint16_t MessageHistoryBuffer::readUInt16At(std::uint32_t offset) const {
    std::uint8_t b[2] = {};
    readBytes(offset, b, 2);
    return lumo::io::readU16Le(b);
}

std::uint32_t MessageHistoryBuffer::readUInt32At(std::uint32_t offset) const {
    std::uint8_t b[4] = {};
    readBytes(offset, b, 4);
    return lumo::io::readU32Le(b);
}

void MessageHistoryBuffer::pokeUInt16(std::uint32_t offset, std::uint16_t value) {
    std::uint8_t b[2];
    lumo::io::writeU16Le(b, value);
    writeBytes(offset, b, 2);
}

void MessageHistoryBuffer::pokeUInt32(std::uint32_t offset, std::uint32_t value) {
    std::uint8_t b[4];
    lumo::io::writeU32Le(b, value);
    writeBytes(offset, b, 4);
}

// Adding twice the capacity keeps the unsigned sum from going below zero, and the minus one keeps
// a byte free: empty gives 32767, head 0 with tail 32767 gives 0.
std::uint32_t MessageHistoryBuffer::freeSpace() const { return (head_ + 2 * capacity_ - tail_ - 1) % capacity_; }

std::uint32_t MessageHistoryBuffer::recordLength(std::uint32_t offset) const {
    offset %= capacity_;
    if (offset == tail_) return 0;
    // End is reduced first in case the field lies outside the ring; offset 32760 with end 6 gives
    // (6 + 32768 - 32760) % 32768 = 14, a record running over the ring's end.
    const std::uint32_t length = (endOf(offset) % capacity_ + capacity_ - offset) % capacity_;
    return length == 0 ? capacity_ : length;
}

MessageHistoryBuffer::RecordReader MessageHistoryBuffer::recordAt(std::uint32_t offset) const {
    return RecordReader(*this, (offset + kHeaderSize) % capacity_,
                        static_cast<std::int64_t>(recordLength(offset)) - kHeaderSize);
}

// --- writing -------------------------------------------------------------------

bool MessageHistoryBuffer::reserve(std::uint32_t n) {
    if (n > capacity_ - 1) return false;
    std::vector<std::uint16_t> openGroups;
    while (!isEmpty()) {
        // Dropping stops only with enough room and no dropped group still open; a closing kind
        // pops the stack only when the low 14 bits agree: 0x4006 and 0x8006 differ by 0xC000,
        // which the mask clears.
        if (freeSpace() >= n && openGroups.empty()) break;
        const std::uint16_t kind = kindAt(head_);
        if (kind & kGroupOpen) {
            openGroups.push_back(kind);
        } else if ((kind & kGroupClose) && !openGroups.empty() && ((openGroups.back() ^ kind) & 0x3FFF) == 0) {
            openGroups.pop_back();
        }
        if (head_ == last_) {
            clear();
        } else {
            head_ = endOf(head_) % capacity_;
            // The new oldest record's prev is rewritten to name itself, as isChainSound expects of
            // head.
            pokeUInt32(head_, head_);
        }
    }
    return true;
}

bool MessageHistoryBuffer::beginRecord(std::uint16_t kind) {
    if (!enabled_ || !reserve(kHeaderSize)) return false;
    const std::uint32_t start = tail_;
    // last_ is read after reserve: if reserve emptied the ring, start and last_ are both 0, and
    // the first record names itself as prev.
    pokeUInt32(start, last_);
    pokeUInt16(start + 4, kind);
    tail_ = (start + kHeaderSize) % capacity_;
    pokeUInt32(start + 6, tail_);
    last_ = start;
    return true;
}

bool MessageHistoryBuffer::appendData(const void* bytes, std::uint32_t n) {
    // The second emptiness test catches reserve having dropped the record to be extended, which it
    // only does by clearing the ring.
    if (!enabled_ || isEmpty() || !reserve(n) || isEmpty()) return false;
    writeBytes(tail_, bytes, n);
    tail_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(tail_) + n) % capacity_);
    pokeUInt32(last_ + 6, tail_);
    return true;
}

bool MessageHistoryBuffer::appendUInt32(std::uint32_t value) {
    std::uint8_t b[4];
    lumo::io::writeU32Le(b, value);
    return appendData(b, 4);
}

bool MessageHistoryBuffer::appendText(std::u16string_view text) {
    // Only a newest kText record is extended; otherwise a new one begins. Empty text still begins
    // that record and succeeds, since reserve(0) and a zero-byte write both do nothing.
    if ((isEmpty() || last_ == tail_ || kindAt(last_) != kText) && !beginRecord(kText)) return false;
    // Units beyond what the ring could ever hold fail in reserve.
    const std::size_t bytes = text.size() * 2;
    if (bytes > capacity_) return false;
    std::vector<std::uint8_t> units(bytes);
    for (std::size_t i = 0; i < text.size(); ++i) lumo::io::writeU16Le(units.data() + 2 * i, text[i]);
    return appendData(units.data(), static_cast<std::uint32_t>(bytes));
}

void MessageHistoryBuffer::removeLastRecord() {
    if (isEmpty()) return;
    // When the newest is also the oldest, nothing remains, so the ring is cleared and an empty
    // ring stays all zeros.
    if (last_ == head_) {
        clear();
        return;
    }
    tail_ = last_;
    last_ = previousOf(last_) % capacity_;
    pokeUInt32(last_ + 6, tail_);
}

// --- saved record ----------------------------------------------------------------

bool MessageHistoryBuffer::reset() {
    enabled_ = true;
    clear();
    return true;
}

void MessageHistoryBuffer::save(lumo::io::OutputStream& out) {
    out.write(enabled_ ? 1 : 0);
    lumo::io::writeUInt32(out, head_);
    lumo::io::writeUInt32(out, last_);
    lumo::io::writeUInt32(out, tail_);
    lumo::io::writeUInt32(out, capacity_);
    out.write(data_.data(), data_.size());
}

bool MessageHistoryBuffer::load(lumo::io::InputStream& in) {
    // Built in a separate zero-capacity buffer, so any early return or thrown read leaves this
    // history untouched.
    MessageHistoryBuffer loaded(0);
    loaded.enabled_ = lumo::io::readByte(in) != 0;
    loaded.head_ = lumo::io::readUInt32(in);
    loaded.last_ = lumo::io::readUInt32(in);
    loaded.tail_ = lumo::io::readUInt32(in);
    const std::uint32_t size = lumo::io::readUInt32(in);
    if (size != capacity_ || loaded.head_ >= size || loaded.last_ >= size || loaded.tail_ >= size) return false;
    loaded.capacity_ = size;
    loaded.data_ = lumo::io::readBytes(in, size);
    if (!loaded.isChainSound()) return false;
    *this = std::move(loaded);
    return true;
}

bool MessageHistoryBuffer::isKnownKind(std::uint16_t kind) {
    switch (kind) {
        case kVoice: case kPage: case kText: case kLineBreak: case kRubyBase: case kRubyText: case kHistoryPoint:
        case kGroup5Open: case kGroup5Close: case kMessageGroupOpen: case kMessageGroupClose:
        case kRubyGroupOpen: case kRubyGroupClose:
            return true;
        default:
            return false;
    }
}

// Each record must lie after the one before it and before tail, counted from
// head, so the forward walk ends within capacity / 10 steps; each prev names
// the record before, so the backward walk from last retraces it.
bool MessageHistoryBuffer::isChainSound() const {
    if (isEmpty()) return head_ == 0 && last_ == 0 && tail_ == 0;
    const std::uint32_t used = fromHead(tail_);
    std::uint32_t record = head_;
    std::uint32_t previous = head_;
    for (;;) {
        if (previousOf(record) != previous || !isKnownKind(kindAt(record))) return false;
        const std::uint32_t end = endOf(record);
        if (end >= capacity_) return false;
        const std::uint32_t at = fromHead(record);
        const std::uint32_t past = fromHead(end);
        // An end behind the record or inside its header maps to a smaller head distance and is
        // refused, as is one past tail. With head 32760 and tail 20, used is 28; a page at 32760
        // ending at 2 spans 0 to 10, and a voice from 2 to 20 spans 10 to 28 and must be last_.
        if (past < at + kHeaderSize || past > used) return false;
        const std::int64_t payload = past - at - kHeaderSize;
        const std::int64_t expected = payloadSizeOf(kindAt(record));
        if (expected >= 0 ? payload != expected : payload % 2 != 0) return false;
        if (past == used) return record == last_;
        previous = record;
        record = end;
    }
}

}  // namespace tov
