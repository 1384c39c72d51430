#pragma once
// One entry of the scenario's resource table. Names and string values point
// into the table's string pool, which the scenario reader owns; entries live
// as long as that reader.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tov {

class SecReader;

// A pool string: a 32-bit byte count followed by the bytes. A default one is empty.
class PackedString {
public:
    PackedString() = default;
    explicit PackedString(const std::uint8_t* at) : at_(at) {}

    std::uint32_t size() const {
        if (!at_) return 0;
        std::uint32_t n;
        std::memcpy(&n, at_, 4);
        return n;  // stored little-endian, as is the machine
    }
    const char* data() const { return at_ ? reinterpret_cast<const char*>(at_ + 4) : ""; }
    std::string_view view() const { return {data(), size()}; }
    std::string str() const { return std::string(view()); }
    bool equals(std::string_view text) const { return view() == text; }

private:
    const std::uint8_t* at_ = nullptr;
};

struct ResourceProperty {
    enum Type : std::int32_t { kInteger = 0, kString = 1 };

    PackedString name;
    std::int32_t type = kInteger;
    std::int32_t integer = 0;
    PackedString string;
};

class ResourceEntry {
public:
    // The first property of that name, or null.
    const ResourceProperty* findProperty(std::string_view propertyName) const;

    // "path" as wide text in the scenario's option code page; absent when
    // missing or not a string.
    std::optional<std::u16string> getPath(const SecReader& reader) const;
    // The path resolved inside the scenario's folder.
    std::optional<std::u16string> getFullPath(const SecReader& reader) const;
    std::u16string getFullPathOrDefault(const std::u16string& defaultPath, const SecReader& reader) const;
    // The path resolved inside the scenario's folder when that file opens
    // for reading; otherwise absent, and the log has named the file
    // (findReadableDataFile). Absent without a word when there is no path.
    std::optional<std::u16string> findReadableFile(const SecReader& reader) const;
    // "arc-path" as its bytes, without decoding.
    std::optional<std::string> findArcPath() const;
    std::string getArcPath(const std::string& defaultPath) const;

    PackedString name;
    PackedString kind;
    PackedString source;
    std::vector<ResourceProperty> properties;
};

// The entry number inside an archive file: the integer property "arc-index",
// -1 when it is absent or not an integer.
std::int32_t getArcIndex(const ResourceEntry& entry);

}  // namespace tov
