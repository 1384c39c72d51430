#pragma once
// The settings text that stands in for the registry: the ".reg" export format.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\SOFTWARE\Maker\Game]
//   "FullscreenWidth"=dword:00000500
//   "UserDataDirStr"="/home/me/saves"
//
// Strings escape "\" and '"' with a backslash. A string that cannot stand on one
// line of text (line breaks, NUL, unpaired surrogates) is written as hex(1):, its
// UTF-16LE bytes with the terminator, as the export format itself does. Values
// of other hex types found in a file are kept as written, so editing one value
// never loses another. Key paths and value names compare without regard to
// ASCII letter case, as registry names do.
//
// Reading takes UTF-8 (with or without a BOM) or UTF-16LE with a BOM; writing
// gives UTF-8 with LF line ends. Parsing is strict: a file that does not follow
// the format is refused as a whole, so the owner can keep it aside rather than
// overwrite what it did not understand.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::util {

enum class RegValueType { Dword, String, Other };

struct RegValue {
    std::u16string name;  // empty for the key's default value, "@" in the text
    RegValueType type = RegValueType::Dword;
    std::uint32_t dword = 0;
    // String: the text without its terminator (it may hold NUL units).
    // Other: the text after "=", kept verbatim on one line.
    std::u16string text;
};

struct RegKey {
    std::u16string path;  // with its root, "HKEY_CURRENT_USER\SOFTWARE\..."
    std::vector<RegValue> values;

    const RegValue* findValue(std::u16string_view name) const;
    // Replaces the value of the same name, or appends it.
    void setValue(RegValue value);
    // False when there is no value of that name.
    bool removeValue(std::u16string_view name);
};

class RegFile {
public:
    std::vector<RegKey> keys;

    RegKey* findKey(std::u16string_view path);
    const RegKey* findKey(std::u16string_view path) const;
    // The key exists when it has a section or a section lies below it (a
    // registry key exists when one of its subkeys does).
    bool hasKey(std::u16string_view path) const;
    // The key's section, appended when missing.
    RegKey& addKey(std::u16string_view path);
};

// Registry names compare this way.
bool regNamesEqual(std::u16string_view a, std::u16string_view b);

// A key path or value name the text can hold: no line break, NUL or unpaired surrogate.
bool isWritableRegName(std::u16string_view name);

// nullopt when the bytes are not a settings text; errorLine (when given) then
// holds the 1-based line of the first fault.
std::optional<RegFile> parseRegFile(std::span<const std::uint8_t> bytes, std::size_t* errorLine = nullptr);

// UTF-8 text. Names must pass isWritableRegName.
std::string formatRegFile(const RegFile& file);

}  // namespace lumo::util
