/*
 * Reads a gettext MO catalogue in place. load reads the header words, lets tablesInside check that
 * both tables and every string lie inside the data, takes the code page from the header entry,
 * then decodes each translation to wide text once. lookup tries the hash table first and falls
 * back to a binary search over the sorted ids. The static find applies this to the catalogue
 * selected in TextDomain.
 */
#include "platform/i18n/MessageCatalogue.h"

#include <cstring>

#include "platform/i18n/TextDomain.h"
#include "platform/io/LittleEndian.h"
#include "platform/text/TextEncoding.h"

namespace lumo::i18n {
namespace {

// The header is seven 32-bit words, the last read at offset 24; the probe limit stops a damaged
// hash table with no empty slot from looping, and lookup then falls back to the binary search.
constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::size_t kHeaderSize = 28;
constexpr int kMaxProbes = 20;

// The hash of GNU gettext (hashpjw).
std::uint32_t hashString(std::string_view text) {
    // Shifts in each byte four bits at a time and folds any top nibble back into bits 4 to 7
    // before clearing it, so h never uses more than 28 bits.
    std::uint32_t h = 0;
    for (char c : text) {
        h = (h << 4) + static_cast<unsigned char>(c);
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    return h;
}

// With no NUL, find gives npos and the whole view is kept.
std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::uint32_t codePageForCharset(std::string_view charset) {
    // Only these exact spellings are recognised; "UTF8", or a charset followed by more text on its
    // line, falls to the ANSI code page.
    for (std::string_view name : {"Shift_JIS", "SHIFT_JIS", "shift_jis", "CP932", "cp932"}) {
        if (charset == name) return text::kCodePageShiftJis;
    }
    if (charset == "UTF-8" || charset == "utf-8") return text::kCodePageUtf8;
    return text::kCodePageAnsi;
}

}  // namespace

MessageCatalogue::MessageCatalogue(std::span<const std::uint8_t> data) : data_(data) {}

std::unique_ptr<MessageCatalogue> MessageCatalogue::load(std::span<const std::uint8_t> data) {
    // u32 does no bounds check, so the whole header must be present before any field is read.
    if (data.size() < kHeaderSize) return nullptr;
    std::unique_ptr<MessageCatalogue> catalogue(new MessageCatalogue(data));
    MessageCatalogue& c = *catalogue;
    if (c.u32(0) != kMagic) return nullptr;
    c.count_ = c.u32(8);
    c.idTable_ = c.u32(12);
    c.translationTable_ = c.u32(16);
    c.hashSize_ = c.u32(20);
    c.hashTable_ = c.u32(24);
    // Runs before charsetCodePage and the loop below, so the dereferenced string() results there
    // cannot be empty: string() only fails on a range that this check has already refused.
    if (!c.tablesInside()) return nullptr;

    c.codePage_ = c.charsetCodePage();
    // tablesInside keeps count_ to at most an eighth of the data size, so this reservation stays
    // bounded.
    c.translations_.reserve(c.count_);
    for (std::uint32_t i = 0; i < c.count_; ++i) {
        // Only the first form of a plural entry is kept.
        const std::string_view text = untilNul(*c.string(c.translationTable_, i));
        // untilNul keeps only the first plural form.
        c.translations_.push_back(text::decodeToWString(text.data(), text.data() + text.size(), c.codePage_));
    }
    return catalogue;
}

std::uint32_t MessageCatalogue::u32(std::uint64_t offset) const {
    return io::readU32Le(data_.data() + offset);
}

std::optional<std::string_view> MessageCatalogue::string(std::uint32_t tableOffset, std::uint32_t n) const {
    // An entry is 8 bytes, length then offset. Sums are taken in 64 bits so they cannot wrap:
    // offset 0xFFFFFFF0 with length 0x20 gives 0x100000010 and is refused instead of wrapping to
    // 0x10.
    if (n >= count_ || data_.size() < 8) return std::nullopt;
    const std::uint64_t entry = tableOffset + std::uint64_t{8} * n;
    if (entry + 8 > data_.size()) return std::nullopt;
    const std::uint32_t length = u32(entry);
    const std::uint32_t offset = u32(entry + 4);
    if (std::uint64_t{offset} + length > data_.size()) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(data_.data()) + offset, length);
}

// Every string must lie inside the data, and the translations, which are
// converted and kept, may not add up to more than the data (they would
// otherwise overlap, and a small file could claim gigabytes).
bool MessageCatalogue::tablesInside() const {
    // Taken in 64 bits, so a count near 2^32 cannot wrap the table end back inside the data.
    const std::uint64_t tableSize = std::uint64_t{8} * count_;
    if (idTable_ + tableSize > data_.size() || translationTable_ + tableSize > data_.size()) return false;
    std::uint64_t translated = 0;
    for (std::uint32_t i = 0; i < count_; ++i) {
        const auto id = string(idTable_, i);
        const auto translation = string(translationTable_, i);
        if (!id || !translation) return false;
        translated += translation->size();
    }
    // For example, a 1000-byte file whose 100 entries all point at one 900-byte string adds up to
    // 90000 bytes and is refused.
    return translated <= data_.size();
}

std::uint32_t MessageCatalogue::charsetCodePage() const {
    // The header is the translation of the empty id; without one, the ANSI code page is used.
    const auto index = lookup("");
    if (!index) return text::kCodePageAnsi;
    std::string_view header = untilNul(*string(translationTable_, *index));
    constexpr std::string_view kField = "Content-Type:";
    while (!header.empty()) {
        const std::size_t end = header.find('\n');
        const std::string_view line = header.substr(0, end);
        // The field name must start the line, matched case-sensitively; the value is taken from
        // after the 8 characters of "charset=" up to the end of the line.
        if (line.substr(0, kField.size()) == kField) {
            const std::string_view value = line.substr(kField.size());
            const std::size_t at = value.find("charset=");
            return at == std::string_view::npos ? text::kCodePageAnsi : codePageForCharset(value.substr(at + 8));
        }
        // A last line with no newline ends the scan.
        if (end == std::string_view::npos) break;
        header.remove_prefix(end + 1);
    }
    return text::kCodePageAnsi;
}

std::optional<std::uint32_t> MessageCatalogue::lookup(std::string_view id) const {
    // Keeps hashSize_ - 2 above zero for the step's modulo; a miss in the hash table still falls
    // back to the binary search.
    if (hashSize_ > 3) {
        if (auto found = hashLookup(id)) return found;
    }
    return binaryLookup(id);
}

std::optional<std::uint32_t> MessageCatalogue::hashLookup(std::string_view id) const {
    const std::uint32_t h = hashString(id);
    // Double hashing with the step in 1 to hashSize_ - 2. With size 7 and h = 13: slot 6 and step
    // 4, so the next slot is 6 - 3 = 3, which is (6 + 4) mod 7 computed without any overflow.
    std::uint32_t slot = h % hashSize_;
    const std::uint32_t step = 1 + h % (hashSize_ - 2);
    for (int probe = 0; probe < kMaxProbes; ++probe) {
        const std::uint64_t at = hashTable_ + std::uint64_t{4} * slot;
        if (at + 4 > data_.size()) return std::nullopt;
        const std::uint32_t value = u32(at);
        // Slots hold index + 1; zero marks an empty slot, which ends the chain.
        if (value == 0) return std::nullopt;
        const auto source = string(idTable_, value - 1);
        if (!source) return std::nullopt;
        // The whole stored id is compared, so a plural entry ("one\0many") never matches "one"
        // here; probing ends at an empty slot and the binary search finds it.
        if (*source == id) return value - 1;
        slot = slot >= hashSize_ - step ? slot - (hashSize_ - step) : slot + step;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> MessageCatalogue::binaryLookup(std::string_view id) const {
    // The id is trimmed to its first NUL, so both sides compare as terminated strings. A table not
    // sorted as MO requires simply misses.
    id = untilNul(id);
    std::uint32_t low = 0;
    std::uint32_t high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const auto source = string(idTable_, middle);
        if (!source) return std::nullopt;
        // Compared as terminated strings, so a plural entry ("one\0many") is
        // found by its singular id.
        const int order = untilNul(*source).compare(id);
        if (order == 0) return middle;
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

// The returned pointer is the stored translation's buffer, which stays valid as long as its
// catalogue.
const char16_t* MessageCatalogue::find(const char* id) {
    const MessageCatalogue* catalogue = selectedCatalogue();
    if (!catalogue || !id) return nullptr;
    const auto index = catalogue->lookup(id);
    return index ? catalogue->translation(*index).c_str() : nullptr;
}

}  // namespace lumo::i18n
