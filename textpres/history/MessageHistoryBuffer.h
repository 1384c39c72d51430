#pragma once
// The message history of the running game: what the text windows showed,
// their page and line breaks, ruby, the voices of each message and the points
// the player may jump back to. A byte ring of fixed size holds every event as
// a variable-length record; when the ring is full, the oldest records go.
//
// Record layout (little-endian, offsets from the record's header, each taken
// modulo the capacity; a record may run over the end of the ring):
//   0  u32 prev   header of the previous record (the oldest names itself)
//   4  u16 kind   see Kind; bit 0x4000 opens a group, 0x8000 closes it, the
//                 low 14 bits name the group
//   6  u32 end    just past this record (for the newest: tail)
//  10  payload
// One byte of the ring always stays free, so an empty ring (head == tail,
// and then head, last and tail are all 0) has capacity - 1 bytes free.
//
// Dropping old records keeps groups whole: once an opening record leaves the
// ring, dropping goes on until its closing record has left too.
//
// Saved record (no tag, no version): u8 enabled, u32 head, last, tail, u32
// size (the capacity), then the ring as it lies. Loading checks the record
// chain before anything is replaced, so every walk over a loaded ring ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/exec/ContextHolder.h"

namespace tov {

class MessageHistoryBuffer final : public ContextHolder {
public:
    static constexpr std::uint32_t kCapacity = 32768;
    static constexpr std::uint32_t kHeaderSize = 10;

    enum Kind : std::uint16_t {
        kVoice = 1,         // u32 resource, u32 audio class (-1: the reader's default)
        kPage = 2,          // a new message page
        kText = 3,          // UTF-16 units; consecutive text extends one record
        kLineBreak = 4,
        kRubyBase = 8,      // UTF-16 units, inside a ruby group
        kRubyText = 9,      // UTF-16 units, inside a ruby group
        kHistoryPoint = 10, // u32 rewind history position
        kGroupOpen = 0x4000,
        kGroupClose = 0x8000,
        kGroup5Open = kGroupOpen | 5,
        kGroup5Close = kGroupClose | 5,
        kMessageGroupOpen = kGroupOpen | 6,
        kMessageGroupClose = kGroupClose | 6,
        kRubyGroupOpen = kGroupOpen | 7,
        kRubyGroupClose = kGroupClose | 7,
    };

    // A cursor over one record's payload.
    class RecordReader {
    public:
        struct Voice {
            std::uint32_t resource;
            std::uint32_t audioClass;
        };

        RecordReader(const MessageHistoryBuffer& buffer, std::uint32_t position, std::int64_t remaining)
            : buffer_(&buffer), position_(position), remaining_(remaining) {}

        // Four bytes; when fewer remain, what remains, and the reader fails.
        std::uint32_t readUInt32();
        // Both values are 0xFFFFFFFF once the reader has failed.
        Voice readVoice();
        // The remaining payload as UTF-16 units.
        std::u16string readText();

        std::int64_t remaining() const { return remaining_; }
        bool failed() const { return failed_; }

    private:
        const MessageHistoryBuffer* buffer_;
        std::uint32_t position_;
        std::int64_t remaining_;
        bool failed_ = false;
    };

    explicit MessageHistoryBuffer(std::uint32_t capacity = kCapacity);

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t head() const { return head_; }
    std::uint32_t last() const { return last_; }
    std::uint32_t tail() const { return tail_; }
    bool isEmpty() const { return head_ == tail_; }
    bool isEnabled() const { return enabled_; }

    // --- ring access: offsets wrap; nothing wider than the ring is read or
    // written (reads then give 0).
    std::uint16_t readUInt16At(std::uint32_t offset) const;
    std::uint32_t readUInt32At(std::uint32_t offset) const;
    void pokeUInt16(std::uint32_t offset, std::uint16_t value);
    void pokeUInt32(std::uint32_t offset, std::uint32_t value);
    void readBytes(std::uint32_t offset, void* out, std::uint32_t n) const;
    void writeBytes(std::uint32_t offset, const void* bytes, std::uint32_t n);
    std::uint32_t freeSpace() const;
    // (end - offset) modulo the capacity, a whole ring when they are equal;
    // 0 at tail, where no record begins.
    std::uint32_t recordLength(std::uint32_t offset) const;

    // --- records, by their headers
    std::uint16_t kindAt(std::uint32_t offset) const { return readUInt16At(offset + 4); }
    std::uint32_t previousOf(std::uint32_t offset) const { return readUInt32At(offset); }
    std::uint32_t endOf(std::uint32_t offset) const { return readUInt32At(offset + 6); }
    // At the payload of the record at offset; at tail the remaining count is
    // negative and the reader fails at once.
    RecordReader recordAt(std::uint32_t offset) const;

    // --- writing; each reports success only by its result.
    // Makes at least n bytes free by dropping the oldest records.
    bool reserve(std::uint32_t n);
    // A new record with an empty payload.
    bool beginRecord(std::uint16_t kind);
    // Extends the newest record's payload; fails on an empty ring, and when
    // making room dropped the record itself.
    bool appendData(const void* bytes, std::uint32_t n);
    bool appendUInt32(std::uint32_t value);
    // Extends the newest record when it is text, else begins a text record.
    bool appendText(std::u16string_view text);
    // Drops the newest record (one that could not be completed).
    void removeLastRecord();
    void clear() { head_ = last_ = tail_ = 0; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // --- ContextHolder
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A short record throws lumo::io::IOFormatException. A size other than
    // the capacity, offsets outside the ring or a record chain that is not
    // one unbroken run from head to tail give false; either way the history
    // stays as it was.
    bool load(lumo::io::InputStream& in) override;

    // Whether the kind is one this history writes.
    static bool isKnownKind(std::uint16_t kind);

private:
    // Whether the records run unbroken from head to tail, each linked to the
    // one before and of a known kind and size, ending in last.
    bool isChainSound() const;
    // The distance from head forward to offset.
    std::uint32_t fromHead(std::uint32_t offset) const { return (offset + capacity_ - head_) % capacity_; }

    std::uint32_t capacity_;
    std::vector<std::uint8_t> data_;
    std::uint32_t head_ = 0;
    std::uint32_t last_ = 0;
    std::uint32_t tail_ = 0;
    bool enabled_ = true;
};

}  // namespace tov
