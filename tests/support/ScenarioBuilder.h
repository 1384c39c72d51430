#pragma once
// Writes compiled scenario files (".sec5") for tests and for the bundled
// sample: every chunk the reader knows, in the order the calls make them, then
// "ENDS". Texts given as UTF-16 are encoded with the option code page of the
// last codePages() call (0, the ANSI code page, before any).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {

// One option node. A map keeps its entries in the order given, duplicates included.
class OptionNode {
public:
    static OptionNode map(std::vector<std::pair<std::string, OptionNode>> entries);
    static OptionNode tuple(std::vector<OptionNode> elements);
    static OptionNode integer(std::int32_t value);
    // A string node from wide text, encoded at write time.
    static OptionNode text(std::u16string value);
    // A string node holding these bytes as they are.
    static OptionNode textBytes(std::string bytes);
    static OptionNode label(std::int32_t position);
    static OptionNode resource(std::int32_t index);
    static OptionNode binary(std::string bytes);
    // A node of any kind byte followed by raw bytes, for malformed files.
    static OptionNode raw(std::uint8_t kind, std::vector<std::uint8_t> payload);

    void write(ByteWriter& out, std::uint32_t codePage) const;

private:
    std::uint8_t kind_ = 0;
    std::int32_t integer_ = 0;
    std::string bytes_;
    std::u16string text_;
    bool encode_ = false;
    bool raw_ = false;
    std::vector<std::uint8_t> payload_;
    std::vector<std::pair<std::string, OptionNode>> entries_;
    std::vector<OptionNode> elements_;
};

// One type node of the type-definition chunk.
class TypeNode {
public:
    static TypeNode primitive(std::uint8_t kind);
    static TypeNode array(TypeNode element, std::uint32_t count);
    static TypeNode record(std::vector<std::pair<std::string, TypeNode>> members);
    // The type registered at this index (of this chunk).
    static TypeNode reference(std::uint32_t index);
    // Any form byte followed by raw bytes, for malformed files.
    static TypeNode raw(std::uint8_t form, std::vector<std::uint8_t> payload);

    void write(ByteWriter& out) const;

private:
    std::uint8_t form_ = 0;
    std::uint32_t value_ = 0;
    bool raw_ = false;
    std::vector<std::uint8_t> payload_;
    std::vector<std::pair<std::string, TypeNode>> members_;  // an array's element is members_[0]
};

struct ResourceDesc {
    using Value = std::variant<std::int32_t, std::string>;

    std::string name;
    std::string kind;    // "image", "audio", ...
    std::string source;  // "file-sgf", ...
    std::vector<std::pair<std::string, Value>> properties;
};

struct AnchorBlockDesc {
    bool offsets16 = false;
    std::uint32_t base = 0;
    std::uint32_t firstKey = 0;
    std::vector<std::uint32_t> offsets;
};

struct ZoneDesc {
    std::string name;
    std::uint32_t position = 0;
    std::vector<AnchorBlockDesc> blocks;
};

struct DspiEntryDesc {
    std::u16string name;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::u16string firstUnits;
    std::u16string secondUnits;  // as many units as firstUnits
};

class ScenarioBuilder {
public:
    ScenarioBuilder& codePages(std::uint32_t option, std::uint32_t codeText, std::uint32_t vmString,
                               std::uint32_t unused = 0);
    ScenarioBuilder& options(const OptionNode& root);
    ScenarioBuilder& resources(const std::vector<ResourceDesc>& entries);
    ScenarioBuilder& requiredFiles(const std::vector<std::u16string>& names);
    // The plain code; it is stored scrambled.
    ScenarioBuilder& code(std::vector<std::uint8_t> plain);
    ScenarioBuilder& types(const std::vector<std::pair<std::string, TypeNode>>& entries);
    ScenarioBuilder& variables(std::int32_t gameTypeIndex, std::int32_t systemTypeIndex);
    // With anchors, the "CZPT" blocks follow the zones.
    ScenarioBuilder& zones(const std::vector<ZoneDesc>& zones, bool withAnchors);
    ScenarioBuilder& namedValues(const std::vector<std::pair<std::string, std::uint32_t>>& values);
    ScenarioBuilder& dspi(const std::u16string& text, const std::vector<DspiEntryDesc>& entries);
    // Any chunk with any body, as given.
    ScenarioBuilder& chunk(std::string_view tag, const std::vector<std::uint8_t>& body);

    // The header's fields, for files that must be refused.
    ScenarioBuilder& magic(std::string_view fourChars);
    ScenarioBuilder& version(std::uint32_t v);

    std::vector<std::uint8_t> build() const;
    void writeTo(const std::string& path) const;

    // The text as bytes in the option code page in effect.
    std::string encode(const std::u16string& text) const;

    // Compact values of the resource chunk: the shortest form of an integer,
    // and a pool reference.
    static void writeCompactInteger(ByteWriter& out, std::int32_t value);
    static void writeCompactString(ByteWriter& out, std::uint32_t poolOffset);

private:
    std::string magic_ = "SEC5";
    std::uint32_t version_ = 110000;
    std::uint32_t optionCodePage_ = 0;
    ByteWriter chunks_;
};

}  // namespace velmarin::test
