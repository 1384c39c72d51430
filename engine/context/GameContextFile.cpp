/*
 * Writes and reads whole game-context files in the layout given in the header. Writing goes field
 * by field straight to the stream and reports any IOException or bad_alloc as false. Reading wraps
 * the input in a ContextReader, whose size-limited stream lets each count and length be weighed
 * against the bytes left. It then reads title, summary, body and tail in that order and stops once
 * the wanted outputs are complete. Body, position and history are assigned only after every part
 * they depend on has been read, so a failed read leaves them untouched.
 */
#include "engine/context/GameContextFile.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/context/ContextFileHeaderProvider.h"
#include "platform/io/EasyDecryptStream.h"
#include "platform/io/EasyEncryptStream.h"
#include "platform/io/IOException.h"
#include "platform/io/LimitedSizeInputStream.h"
#include "platform/io/LittleEndian.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {
namespace {

// The copy buffer for a body is at most this size; the block itself is reserved at full length
// only after its length has been checked against the bytes left.
constexpr std::size_t kBodyPiece = 64 * 1024;

// The history numbers its entries from position - count + 1 up to position,
// and the point recorded next position + 1: a file whose numbers leave int32
// was not written by the game.
bool historyNumbersFit(std::int32_t position, std::size_t count) {
    // Computed in 64 bits: position INT32_MIN with count 2 gives INT32_MIN - 1, which is refused.
    // position < INT32_MAX keeps position + 1 in range.
    const std::int64_t oldest = std::int64_t{position} - static_cast<std::int64_t>(count) + 1;
    return position < INT32_MAX && oldest >= INT32_MIN;
}

// The reading side keeps count of the bytes left, so that every length is
// measured against them before it is believed.
class ContextReader {
public:
    // The stream is wrapped in a shared_ptr with an empty owner, so the reader never deletes it
    // and in must outlive the reader. A size above INT64_MAX is clamped to fit the limited
    // stream's signed count.
    ContextReader(lumo::io::InputStream& in, std::uint64_t size)
        : in_(std::shared_ptr<lumo::io::InputStream>(std::shared_ptr<void>(), &in),
              static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT64_MAX))) {}

    lumo::io::InputStream& stream() { return in_; }
    std::uint64_t left() const { return static_cast<std::uint64_t>(in_.remaining()); }

    bool checkTitle(const GameContextFormat& format) {
        // The header is checked only when both provider and manager are given, the same condition
        // used when writing.
        if (format.header && format.manager && !format.header->readAndCheck(in_, *format.manager)) return false;
        // Unit by unit against the expected title: a foreign file costs no
        // more than the title's length to refuse.
        for (char16_t expected : format.title)
            if (lumo::io::readUInt16(in_) != expected) return false;
        if (lumo::io::readUInt16(in_) != 0) return false;
        // The file's code may be at most the game's own, so older files pass.
        return lumo::io::readUInt32(in_) <= static_cast<std::uint32_t>(format.versionCode);
    }

    std::uint32_t readCount(std::uint64_t smallestEntry) {
        const std::uint32_t count = lumo::io::readUInt32(in_);
        // Dividing rather than multiplying keeps the test from overflowing. Example: with 100
        // bytes left and entries of at least 5 bytes, a count above 20 is refused.
        if (count > left() / smallestEntry) lumo::io::throwIOFormatException();
        return count;
    }

    bool readSummary(ContextSummary& summary, std::vector<std::string>* wantedKeys, bool bodyWanted) {
        const std::uint32_t count = lumo::io::readUInt32(in_);
        // Checked before the early return, so even a read that wants no items refuses a file with
        // too many.
        if (count >= kContextSummaryItemLimit) return false;
        // With an empty wanted list and no body wanted, nothing further needs reading.
        if (wantedKeys && wantedKeys->empty() && !bodyWanted) return true;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string key = lumo::io::readCString(in_);
            const auto wanted = wantedKeys ? std::find(wantedKeys->begin(), wantedKeys->end(), key)
                                           : std::vector<std::string>::iterator();
            // Items that are not wanted are passed over by their size fields.
            if (wantedKeys && wanted == wantedKeys->end()) {
                ContextSummary::skipItem(in_, left());
                continue;
            }
            auto item = ContextSummary::readItem(in_, left());
            // An item of an unregistered tag comes back null and adds no entry, and its key stays
            // on the wanted list.
            if (!item) continue;
            summary.append(key, std::move(item));
            if (!wantedKeys) continue;
            // Once a key is erased, a later entry with the same key is skipped, unless the key was
            // listed twice.
            wantedKeys->erase(wanted);
            // With a body wanted, the loop runs to the end so that the stream stands at the body.
            if (!bodyWanted && wantedKeys->empty()) break;
        }
        return true;
    }

    bool skipSummary() {
        const std::uint32_t count = lumo::io::readUInt32(in_);
        if (count >= kContextSummaryItemLimit) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            lumo::io::readCString(in_);
            ContextSummary::skipItem(in_, left());
        }
        return true;
    }

    // left counts from the length field on, as readBodyBlock expects.
    ContextBlock readBody(std::uint8_t keyByte) { return readBodyBlock(in_, left(), keyByte); }

    bool readTail(std::uint8_t keyByte, std::int32_t& position, ContextHistory& history) {
        for (;;) {
            std::uint8_t tag[4];
            // The end of the data where a tag would be ends the file as "EOGC" does.
            if (in_.read(tag, 4) != 4) return historyNumbersFit(position, history.size());
            const std::uint32_t value = lumo::io::readU32Le(tag);
            if (value == kContextTagEnd) return historyNumbersFit(position, history.size());
            // Any tag other than the history and end tags is refused.
            if (value != kContextTagHistory) return false;
            // Each history block overwrites the position, but its entries are appended to the same
            // history.
            position = lumo::io::readInt32(in_);
            // Every block takes its length and at least one byte.
            const std::uint32_t count = readCount(5);
            for (std::uint32_t i = 0; i < count; ++i) {
                ContextBlock block = readBody(keyByte);
                if (!block) return false;
                history.push_back(std::move(block));
            }
        }
    }

private:
    lumo::io::LimitedSizeInputStream in_;
};

}  // namespace

// A null block and an empty one both count as having no bytes.
bool hasBytes(const ContextBlock& block) { return block && block->size() > 0; }

void writeBodyBlock(lumo::io::OutputStream& out, const ContextBlock& block, std::uint8_t keyByte) {
    // Checked before anything is written for this block, so no stray length field reaches the
    // stream.
    if (!hasBytes(block) || block->size() >= kContextBodyLimit) lumo::io::throwIOFormatException();
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(block->size()));
    // With key byte 0, the bytes are stored as they are.
    if (keyByte == 0) {
        out.write(block->data(), block->size());
        return;
    }
    // A fresh scrambler for every block: each starts from the key byte.
    lumo::io::EasyEncryptStream scrambled(out, keyByte);
    scrambled.write(block->data(), block->size());
    scrambled.flush();
}

ContextBlock readBodyBlock(lumo::io::InputStream& in, std::uint64_t left, std::uint8_t keyByte) {
    const std::uint32_t length = lumo::io::readUInt32(in);
    // left counts from the length field, so at most left - 4 bytes follow it; the min keeps a left
    // below 4 from wrapping. Example: left 10 admits a length of up to 6.
    if (length == 0 || length >= kContextBodyLimit || length > left - std::min<std::uint64_t>(left, 4)) return nullptr;
    auto block = std::make_shared<lumo::io::ByteArrayOutputStream>();
    // The full reservation comes only after the checks above.
    block->reserve(length);
    std::vector<std::uint8_t> piece(std::min<std::size_t>(length, kBodyPiece));
    std::unique_ptr<lumo::io::EasyDecryptStream> plain;
    // A fresh decryptor per block, matching the fresh scrambler used when writing.
    if (keyByte != 0) plain = std::make_unique<lumo::io::EasyDecryptStream>(in, keyByte);
    lumo::io::InputStream& source = plain ? static_cast<lumo::io::InputStream&>(*plain) : in;
    for (std::size_t done = 0; done < length;) {
        const std::size_t want = std::min<std::size_t>(length - done, piece.size());
        // A short read means the data ended early, which gives null rather than an exception.
        if (source.read(piece.data(), want) != want) return nullptr;
        block->write(piece.data(), want);
        done += want;
    }
    return block;
}

bool writeGameContext(lumo::io::OutputStream& out, const GameContextFormat& format, const ContextSummary& summary,
                      const ContextBlock& body, std::int32_t position, const ContextHistory& history) {
    try {
        if (format.header && format.manager) format.header->write(out, summary, *format.manager);
        lumo::io::writeWCString(out, format.title);
        lumo::io::writeInt32(out, format.versionCode);
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(summary.size()));
        // Each entry is written as key bytes, a 0 byte, the 8-byte item header from getSize and
        // getTypeTag, then the payload. getSize must match what write produces, or skipping the
        // item lands at the wrong place.
        for (const auto& [key, item] : summary.entries()) {
            // An entry without an item fails the whole write, after the earlier fields may already
            // have reached the stream.
            if (!item) return false;
            out.write(key.data(), key.size());
            out.write(0);
            lumo::io::writeUInt32(out, static_cast<std::uint32_t>(item->getSize()));
            lumo::io::writeUInt32(out, item->getTypeTag());
            item->write(out);
        }
        // writeBodyBlock throws for an empty or too long body, and the catch below turns that into
        // false.
        writeBodyBlock(out, body, format.keyByte);
        // Without history, the file goes straight from the body to the end tag.
        if (format.saveHistory) {
            lumo::io::writeUInt32(out, kContextTagHistory);
            lumo::io::writeInt32(out, position);
            lumo::io::writeUInt32(out, static_cast<std::uint32_t>(history.size()));
            for (const ContextBlock& block : history) writeBodyBlock(out, block, format.keyByte);
        }
        lumo::io::writeUInt32(out, kContextTagEnd);
        out.flush();
        return true;
    } catch (const lumo::io::IOException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool readGameContext(lumo::io::InputStream& in, std::uint64_t size, const GameContextFormat& format,
                     const GameContextOutputs& outputs) {
    try {
        ContextReader reader(in, size);
        if (!reader.checkTitle(format)) return false;
        // Without a body wanted, reading may stop after the summary.
        const bool bodyWanted = outputs.body != nullptr;
        if (outputs.summary) {
            ContextSummary summary;
            if (!reader.readSummary(summary, outputs.wantedKeys, bodyWanted)) return false;
            *outputs.summary = std::move(summary);
        } else if (!reader.skipSummary()) {
            return false;
        }
        if (!bodyWanted) return true;
        ContextBlock body = reader.readBody(format.keyByte);
        if (!body) return false;
        std::int32_t position = 0;
        ContextHistory history;
        // The tail is read only when position or history is wanted; otherwise the file is accepted
        // without checking anything past the body.
        if ((outputs.position || outputs.history) && !reader.readTail(format.keyByte, position, history)) return false;
        *outputs.body = std::move(body);
        if (outputs.position) *outputs.position = position;
        if (outputs.history) *outputs.history = std::move(history);
        return true;
    } catch (const lumo::io::IOException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::int64_t summaryItemOffset(const std::u16string& title, const ContextSummary& summary, std::string_view key) {
    // Title units and terminator take 2 bytes each, plus the 8 bytes of version code and summary
    // count; no rich header is counted. Example: a 5-unit title gives 12 + 8 = 20.
    std::int64_t offset = 2 * (static_cast<std::int64_t>(title.size()) + 1) + 8;
    for (const auto& [entryKey, item] : summary.entries()) {
        // The key bytes, their 0 byte and the 8-byte item header; the payload starts here. Example
        // continued: a first entry with key "date" gives 20 + 4 + 1 + 8 = 33.
        offset += static_cast<std::int64_t>(entryKey.size()) + 1 + 8;
        if (entryKey == key) return offset;
        // A null item adds no payload bytes.
        offset += item ? item->getSize() : 0;
    }
    // 0 cannot be a real offset, since the title and the counts come before every payload.
    return 0;
}

}  // namespace tov
