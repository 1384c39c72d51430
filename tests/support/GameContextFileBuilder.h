#pragma once
// Writes game-context files field by field from the file layout, without the
// engine's writer, so the reader's tests do not rest on the code they test.
// Every field may be set to a value the game never writes: a foreign title,
// a newer version, a count or length that lies, a tail of any tags.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {

class GameContextFileBuilder {
public:
    explicit GameContextFileBuilder(std::u16string title, std::uint32_t versionCode = 0)
        : title_(std::move(title)), versionCode_(versionCode) {}

    // Bytes in front of the title (a header).
    GameContextFileBuilder& header(std::vector<std::uint8_t> bytes);
    // Summary items in order; the count written is their number unless set.
    GameContextFileBuilder& item(std::string_view key, std::string_view tag, std::vector<std::uint8_t> payload);
    GameContextFileBuilder& item(std::string_view key, std::string_view tag, std::vector<std::uint8_t> payload,
                                 std::uint32_t claimedSize);
    GameContextFileBuilder& itemCount(std::uint32_t count);
    // The body, scrambled with key when it is not 0; its length field is the
    // body's size unless claimed.
    GameContextFileBuilder& body(std::vector<std::uint8_t> plain, std::uint8_t key = 0);
    GameContextFileBuilder& bodyLength(std::uint32_t claimed);
    // Raw bytes after the body ("GCQI" blocks, "EOGC", anything).
    GameContextFileBuilder& tail(std::vector<std::uint8_t> bytes);
    GameContextFileBuilder& endTag();
    // A "GCQI" block: position, count (the blocks' number unless claimed), and
    // each block as a length and its (scrambled) bytes.
    GameContextFileBuilder& history(std::int32_t position, const std::vector<std::vector<std::uint8_t>>& blocks,
                                    std::uint8_t key = 0);
    GameContextFileBuilder& history(std::int32_t position, const std::vector<std::vector<std::uint8_t>>& blocks,
                                    std::uint8_t key, std::uint32_t claimedCount);

    std::vector<std::uint8_t> build() const;

    // Payloads of the item kinds.
    static std::vector<std::uint8_t> stringPayload(std::u16string_view text);
    static std::vector<std::uint8_t> intPayload(std::int32_t value);
    static std::vector<std::uint8_t> datePayload(std::int64_t seconds);
    // A 24-bit BMP file of width × height pixels, pixel (x, y) from colour,
    // rows bottom first, padded to four bytes; the header fields may be bent.
    struct BmpFields {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint32_t headerSize = 40;
        std::uint16_t bits = 24;
        std::uint32_t compression = 0;
        std::uint32_t coloursUsed = 0;
    };
    static std::vector<std::uint8_t> bmpPayload(const BmpFields& fields, std::uint32_t (*colour)(std::int32_t x,
                                                                                                  std::int32_t y));

private:
    struct Item {
        std::string key;
        std::string tag;
        std::vector<std::uint8_t> payload;
        std::uint32_t size;
    };
    std::u16string title_;
    std::uint32_t versionCode_;
    std::vector<std::uint8_t> header_;
    std::vector<Item> items_;
    bool countSet_ = false;
    std::uint32_t count_ = 0;
    std::vector<std::uint8_t> body_;
    bool lengthSet_ = false;
    std::uint32_t length_ = 0;
    std::vector<std::uint8_t> tail_;
};

}  // namespace velmarin::test
