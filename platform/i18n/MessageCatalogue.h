#pragma once
// A GNU gettext catalogue in its compiled MO form, read in place from a
// program resource, with every translation converted to wide text at load.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::i18n {

class MessageCatalogue {
public:
    // Reads a little-endian MO catalogue. The bytes are not copied and must
    // outlive the catalogue (a program resource lives as long as the process).
    // Null when the data is no MO catalogue, or when a table or a string of it
    // lies outside the data (a damaged or cut-off catalogue is refused whole).
    static std::unique_ptr<MessageCatalogue> load(std::span<const std::uint8_t> data);

    // The index of the message whose id is the given text: the hash table
    // first, then a binary search over the sorted ids. Empty when not found.
    std::optional<std::uint32_t> lookup(std::string_view id) const;

    std::uint32_t size() const { return count_; }
    const std::u16string& translation(std::uint32_t index) const { return translations_[index]; }
    // The code page the header's charset names (0, the ANSI code page, when
    // it names none that is known).
    std::uint32_t codePage() const { return codePage_; }

    // The stored translation of the id in the selected catalogue (see
    // TextDomain.h); null when no catalogue is selected or the id is missing.
    static const char16_t* find(const char* id);

private:
    explicit MessageCatalogue(std::span<const std::uint8_t> data);

    std::uint32_t u32(std::uint64_t offset) const;
    // The bytes of string n of the table at tableOffset, when it is usable.
    std::optional<std::string_view> string(std::uint32_t tableOffset, std::uint32_t n) const;
    std::optional<std::uint32_t> hashLookup(std::string_view id) const;
    std::optional<std::uint32_t> binaryLookup(std::string_view id) const;
    bool tablesInside() const;
    std::uint32_t charsetCodePage() const;

    std::span<const std::uint8_t> data_;
    std::uint32_t count_ = 0;
    std::uint32_t idTable_ = 0;
    std::uint32_t translationTable_ = 0;
    std::uint32_t hashSize_ = 0;
    std::uint32_t hashTable_ = 0;
    std::uint32_t codePage_ = 0;
    std::vector<std::u16string> translations_;
};

}  // namespace lumo::i18n
