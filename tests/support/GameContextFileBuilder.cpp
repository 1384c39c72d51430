/*
 * Builds a game-context file as a byte vector from separately set parts: header, title and
 * version, summary items, body, and a tail of raw bytes. Setters store their parts; build() lays
 * them out in a fixed order, writing a real count or length unless one was claimed. The static
 * helpers make item payloads, including a BMP picture with adjustable header fields.
 */
#include "tests/support/GameContextFileBuilder.h"

#include "tests/support/ScrambledBody.h"

namespace velmarin::test {
namespace {

// A key of 0 leaves the bytes plain; any other key goes through scrambledBody.
std::vector<std::uint8_t> stored(const std::vector<std::uint8_t>& plain, std::uint8_t key) {
    return key == 0 ? plain : scrambledBody(plain, key);
}

}  // namespace

GameContextFileBuilder& GameContextFileBuilder::header(std::vector<std::uint8_t> bytes) {
    header_ = std::move(bytes);
    return *this;
}

GameContextFileBuilder& GameContextFileBuilder::item(std::string_view key, std::string_view tag,
                                                     std::vector<std::uint8_t> payload) {
    // The size field is the payload's real size, taken before the payload is moved.
    const auto size = static_cast<std::uint32_t>(payload.size());
    return item(key, tag, std::move(payload), size);
}

GameContextFileBuilder& GameContextFileBuilder::item(std::string_view key, std::string_view tag,
                                                     std::vector<std::uint8_t> payload, std::uint32_t claimedSize) {
    items_.push_back(Item{std::string(key), std::string(tag), std::move(payload), claimedSize});
    return *this;
}

GameContextFileBuilder& GameContextFileBuilder::itemCount(std::uint32_t count) {
    countSet_ = true;
    count_ = count;
    return *this;
}

GameContextFileBuilder& GameContextFileBuilder::body(std::vector<std::uint8_t> plain, std::uint8_t key) {
    body_ = stored(plain, key);
    return *this;
}

GameContextFileBuilder& GameContextFileBuilder::bodyLength(std::uint32_t claimed) {
    lengthSet_ = true;
    length_ = claimed;
    return *this;
}

GameContextFileBuilder& GameContextFileBuilder::tail(std::vector<std::uint8_t> bytes) {
    // Appends rather than replaces, so tail(), endTag() and history() calls land in the order
    // made.
    tail_.insert(tail_.end(), bytes.begin(), bytes.end());
    return *this;
}

GameContextFileBuilder& GameContextFileBuilder::endTag() { return tail(ByteWriter().tag("EOGC").take()); }

GameContextFileBuilder& GameContextFileBuilder::history(std::int32_t position,
                                                        const std::vector<std::vector<std::uint8_t>>& blocks,
                                                        std::uint8_t key) {
    return history(position, blocks, key, static_cast<std::uint32_t>(blocks.size()));
}

GameContextFileBuilder& GameContextFileBuilder::history(std::int32_t position,
                                                        const std::vector<std::vector<std::uint8_t>>& blocks,
                                                        std::uint8_t key, std::uint32_t claimedCount) {
    ByteWriter w;
    w.tag("GCQI").i32(position).u32(claimedCount);
    // Each length is the plain block's size, written before the stored bytes.
    for (const auto& block : blocks) w.u32(static_cast<std::uint32_t>(block.size())).bytes(stored(block, key));
    return tail(w.take());
}

std::vector<std::uint8_t> GameContextFileBuilder::build() const {
    ByteWriter w;
    // The title ends with a zero u16, then comes the version code; each item is its key, a zero
    // byte, its size, its tag and its payload.
    w.bytes(header_).utf16(title_).u16(0).u32(versionCode_);
    w.u32(countSet_ ? count_ : static_cast<std::uint32_t>(items_.size()));
    for (const Item& item : items_) w.ascii(item.key).u8(0).u32(item.size).tag(item.tag).bytes(item.payload);
    w.u32(lengthSet_ ? length_ : static_cast<std::uint32_t>(body_.size())).bytes(body_);
    w.bytes(tail_);
    return w.take();
}

std::vector<std::uint8_t> GameContextFileBuilder::stringPayload(std::u16string_view text) {
    return ByteWriter().utf16(text).u16(0).take();
}

std::vector<std::uint8_t> GameContextFileBuilder::intPayload(std::int32_t value) { return ByteWriter().i32(value).take(); }

std::vector<std::uint8_t> GameContextFileBuilder::datePayload(std::int64_t seconds) {
    return ByteWriter().i64(seconds).take();
}

std::vector<std::uint8_t> GameContextFileBuilder::bmpPayload(const BmpFields& f,
                                                             std::uint32_t (*colour)(std::int32_t, std::int32_t)) {
    const std::int32_t rows = f.height < 0 ? -f.height : f.height;
    // Rows are padded to four bytes: a width of 5 gives 15 bytes, (15 + 3) & ~3 = 16, so one zero
    // byte per row.
    const std::uint32_t stride = (static_cast<std::uint32_t>(f.width) * 3 + 3) & ~3u;
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(rows);
    ByteWriter w;
    // 54 is the 14-byte file header plus a 40-byte info header; the offset stays 54 even when
    // headerSize is bent.
    w.ascii("BM").u32(54 + pixels).u16(0).u16(0).u32(54).u32(f.headerSize).i32(f.width).i32(f.height).u16(1);
    w.u16(f.bits).u32(f.compression).u32(pixels).u32(0).u32(0).u32(f.coloursUsed).u32(0);
    // Rows use the absolute height and go from the last row to row 0 whatever its sign.
    for (std::int32_t row = rows - 1; row >= 0; --row) {
        for (std::int32_t x = 0; x < f.width; ++x) {
            const std::uint32_t c = colour ? colour(x, row) : 0;
            // The low three bytes of c go out low byte first; a null colour gives black pixels.
            w.u8(static_cast<std::uint8_t>(c)).u8(static_cast<std::uint8_t>(c >> 8)).u8(static_cast<std::uint8_t>(c >> 16));
        }
        w.zeros(stride - static_cast<std::uint32_t>(f.width) * 3);
    }
    return w.take();
}

}  // namespace velmarin::test
