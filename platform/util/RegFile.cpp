/*
 * Reads and writes the registry export text held in RegFile. parseRegFile decodes the bytes to
 * UTF-16, checks the header line, then walks the text line by line: it opens a RegKey for each
 * section through addKey and stores each value through setValue, so a repeated section merges into
 * the first and a repeated value name keeps the later value. formatRegFile walks the same
 * structure back to text, choosing per string between the quoted and the hex(1) form with
 * needsHexForm. Every lookup of a name goes through regNamesEqual.
 */
#include "platform/util/RegFile.h"

#include <algorithm>

#include "platform/io/LittleEndian.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/Utf8.h"

namespace lumo::util {
namespace {

constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";

// Only A to Z fold; any other unit, non-ASCII letters included, must match exactly.
char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool hasUnpairedSurrogate(std::u16string_view s) {
    // The loop counts on nextCodePoint to advance i and to hand back a surrogate value only for a
    // unit left unpaired.
    for (std::size_t i = 0; i < s.size();)
        if (text::isSurrogate(text::nextCodePoint(s, i))) return true;
    return false;
}

bool startsWithFolded(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && regNamesEqual(s.substr(0, prefix.size()), prefix);
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

std::u16string_view trimRight(std::u16string_view s) {
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) s.remove_suffix(1);
    return s;
}

std::u16string_view trimLeft(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    return s;
}

std::optional<std::u16string> decodeText(std::span<const std::uint8_t> bytes) {
    // UTF-16LE: the BOM is dropped, and an odd byte count is refused because its last byte is half
    // a unit.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        if (bytes.size() % 2 != 0) return std::nullopt;
        std::u16string text;
        text.reserve(bytes.size() / 2 - 1);
        for (std::size_t i = 2; i < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(io::readU16Le(bytes.data() + i)));
        return text;
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return std::nullopt;  // big-endian: not ours
    std::size_t skip = 0;
    // A UTF-8 BOM is skipped; without any BOM the bytes are taken as UTF-8.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
    return text::utf8ToUtf16(
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip));
}

// A quoted name or string starting at s[pos] == '"'; pos ends after the closing quote.
std::optional<std::u16string> parseQuoted(std::u16string_view s, std::size_t& pos) {
    if (pos >= s.size() || s[pos] != u'"') return std::nullopt;
    std::u16string out;
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'"') {
            pos = i + 1;
            return out;
        }
        if (c == u'\\') {
            if (i + 1 >= s.size() || (s[i + 1] != u'\\' && s[i + 1] != u'"')) return std::nullopt;
            out.push_back(s[++i]);
        } else {
            out.push_back(c);
        }
    }
    return std::nullopt;
}

// "xx,xx,..." (an empty list is allowed); every item one or two hex digits.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::u16string_view s) {
    std::vector<std::uint8_t> bytes;
    s = trimRight(trimLeft(s));
    if (s.empty()) return bytes;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = s.find(u',', pos);
        if (end == std::u16string_view::npos) end = s.size();
        const std::u16string_view item = trimRight(trimLeft(s.substr(pos, end - pos)));
        // Each item is trimmed and must hold one or two hex digits, so "01, a" gives {0x01, 0x0a},
        // while a trailing comma leaves an empty last item and is refused.
        if (item.empty() || item.size() > 2) return std::nullopt;
        int value = 0;
        for (const char16_t c : item) {
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
        if (end == s.size()) return bytes;
        pos = end + 1;
    }
}

// The text after "=". False when it is no value this format holds.
bool parseData(std::u16string_view data, RegValue& value) {
    if (!data.empty() && data.front() == u'"') {
        std::size_t pos = 0;
        auto text = parseQuoted(data, pos);
        // The closing quote must end the data, so "a"x is refused.
        if (!text || pos != data.size()) return false;
        value.type = RegValueType::String;
        value.text = std::move(*text);
        return true;
    }
    if (startsWithFolded(data, u"dword:")) {
        const std::u16string_view digits = data.substr(6);
        // At most eight digits keep v within 32 bits: dword:00000500 gives 1280. The prefix
        // matches in any letter case.
        if (digits.empty() || digits.size() > 8) return false;
        std::uint32_t v = 0;
        for (const char16_t c : digits) {
            const int d = hexDigit(c);
            if (d < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        value.type = RegValueType::Dword;
        value.dword = v;
        return true;
    }
    if (startsWithFolded(data, u"hex")) {
        std::size_t pos = 3;
        std::u16string_view kind;
        if (pos < data.size() && data[pos] == u'(') {
            const std::size_t close = data.find(u')', pos);
            // The type in parentheses must be one to eight hex digits: hex() and hex(123456789)
            // are refused.
            if (close == std::u16string_view::npos || close == pos + 1 || close - pos > 9) return false;
            kind = data.substr(pos + 1, close - pos - 1);
            for (const char16_t c : kind) {
                if (hexDigit(c) < 0) return false;
            }
            pos = close + 1;
        }
        if (pos >= data.size() || data[pos] != u':') return false;
        const auto bytes = parseHexBytes(data.substr(pos + 1));
        if (!bytes) return false;
        // Only the exact spelling hex(1) becomes a String: bytes pair up little-endian into units
        // and one trailing NUL unit, the terminator, is dropped, so 61,00,00,00 gives "a".
        if (kind.size() == 1 && kind[0] == u'1') {
            if (bytes->size() % 2 != 0) return false;
            std::u16string text;
            for (std::size_t i = 0; i < bytes->size(); i += 2)
                text.push_back(static_cast<char16_t>(io::readU16Le(bytes->data() + i)));
            if (!text.empty() && text.back() == 0) text.pop_back();
            value.type = RegValueType::String;
            value.text = std::move(text);
            return true;
        }
        // Any other hex type, and plain hex:, keeps the whole data text so that formatRegFile
        // writes it back unchanged.
        value.type = RegValueType::Other;
        value.text = std::u16string(data);
        return true;
    }
    return false;
}

bool parseValueLine(std::u16string_view line, RegValue& value) {
    std::size_t pos = 0;
    // line is never empty here, because parseRegFile skips empty lines before calling.
    if (line.front() == u'@') {
        value.name.clear();
        pos = 1;
    } else {
        auto name = parseQuoted(line, pos);
        if (!name) return false;
        value.name = std::move(*name);
    }
    if (pos >= line.size() || line[pos] != u'=') return false;
    return parseData(line.substr(pos + 1), value);
}

void appendQuoted(std::u16string& out, std::u16string_view text) {
    out += u'"';
    for (const char16_t c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    out += u'"';
}

bool needsHexForm(std::u16string_view text) {
    // The view is given length 3 so that the NUL is among the characters searched; the literal
    // alone would end at it.
    return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos ||
           hasUnpairedSurrogate(text);
}

void appendHexByte(std::u16string& out, unsigned b) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    out += kDigits[(b >> 4) & 15];
    out += kDigits[b & 15];
}

}  // namespace

bool regNamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return true;
}

bool isWritableRegName(std::u16string_view name) { return !needsHexForm(name); }

const RegValue* RegKey::findValue(std::u16string_view name) const {
    for (const RegValue& v : values) {
        if (regNamesEqual(v.name, name)) return &v;
    }
    return nullptr;
}

// Matching ignores ASCII case, so setting "Width" over "width" keeps that slot and its position
// but takes the new spelling.
void RegKey::setValue(RegValue value) {
    for (RegValue& v : values) {
        if (regNamesEqual(v.name, value.name)) {
            v = std::move(value);
            return;
        }
    }
    values.push_back(std::move(value));
}

// Only the first matching value is erased.
bool RegKey::removeValue(std::u16string_view name) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (regNamesEqual(it->name, name)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

RegKey* RegFile::findKey(std::u16string_view path) {
    for (RegKey& k : keys) {
        if (regNamesEqual(k.path, path)) return &k;
    }
    return nullptr;
}

// Shares the non-const search, which only reads.
const RegKey* RegFile::findKey(std::u16string_view path) const { return const_cast<RegFile*>(this)->findKey(path); }

// Matches whole path elements: "A\B" is found through a section "a\b\c" but not through "A\BC",
// since the character after the prefix must be a backslash or the end.
bool RegFile::hasKey(std::u16string_view path) const {
    for (const RegKey& k : keys) {
        if (k.path.size() >= path.size() && regNamesEqual(std::u16string_view(k.path).substr(0, path.size()), path) &&
            (k.path.size() == path.size() || k.path[path.size()] == u'\\'))
            return true;
    }
    return false;
}

RegKey& RegFile::addKey(std::u16string_view path) {
    // An existing section is returned, so a section repeated in a file merges into the first one.
    if (RegKey* k = findKey(path)) return *k;
    keys.push_back(RegKey{std::u16string(path), {}});
    return keys.back();
}

std::optional<RegFile> parseRegFile(std::span<const std::uint8_t> bytes, std::size_t* errorLine) {
    std::size_t lineNumber = 1;
    auto fail = [&]() -> std::optional<RegFile> {
        if (errorLine) *errorLine = lineNumber;
        return std::nullopt;
    };
    const auto text = decodeText(bytes);
    if (!text) return fail();

    RegFile file;
    RegKey* key = nullptr;
    std::size_t pos = 0;
    // Each call yields the next line with trailing blanks and CR removed and moves pos past the
    // LF. A text ending in LF yields one last empty line, which the loop skips; pos beyond the
    // size ends the walk.
    auto nextLine = [&](std::u16string_view& line) {
        if (pos > text->size()) return false;
        std::size_t end = text->find(u'\n', pos);
        if (end == std::u16string::npos) end = text->size();
        line = trimRight(std::u16string_view(*text).substr(pos, end - pos));
        pos = end + 1;
        return true;
    };

    std::u16string_view line;
    // The first line must be exactly the header once its CR is trimmed; any BOM was already
    // consumed by decodeText.
    if (!nextLine(line) || line != kHeader) return fail();
    for (; nextLine(line);) {
        // lineNumber follows every line read, continuation lines included, so errorLine names the
        // line where the fault was found.
        ++lineNumber;
        if (line.empty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            // "[]" is too short, and sections starting with "-" (key deletions) are refused rather
            // than applied.
            if (line.size() < 3 || line.back() != u']' || line[1] == u'-') return fail();
            // key is reassigned on every section line, so a pointer left stale when a later addKey
            // grows keys is never used.
            key = &file.addKey(line.substr(1, line.size() - 2));
            continue;
        }
        // A value before any section has no key to go to.
        if (!key) return fail();
        // Hex data may go on over lines that end in "\".
        std::u16string joined;
        std::u16string_view whole = line;
        // Only a line holding =hex joins its followers; a quoted string ending in a backslash
        // stays one line.
        if (line.back() == u'\\' && line.find(u"=hex") != std::u16string_view::npos) {
            joined = line.substr(0, line.size() - 1);
            std::u16string_view more;
            while (true) {
                // A text ending while a continuation is still expected is refused.
                if (!nextLine(more)) return fail();
                ++lineNumber;
                more = trimLeft(more);
                const bool goesOn = !more.empty() && more.back() == u'\\';
                joined += goesOn ? more.substr(0, more.size() - 1) : more;
                if (!goesOn) break;
            }
            // A last line with nothing on it leaves the blanks before its "\"
            // at the end, which a line read alone would not keep.
            whole = trimRight(joined);
        }
        RegValue value;
        if (!parseValueLine(whole, value)) return fail();
        key->setValue(std::move(value));
    }
    return file;
}

std::string formatRegFile(const RegFile& file) {
    std::u16string out(kHeader);
    // A blank line follows the header and each section; line ends are LF.
    out += u"\n\n";
    for (const RegKey& key : file.keys) {
        out += u'[';
        out += key.path;
        out += u"]\n";
        for (const RegValue& v : key.values) {
            if (v.name.empty()) {
                out += u'@';
            } else {
                appendQuoted(out, v.name);
            }
            out += u'=';
            switch (v.type) {
            case RegValueType::Dword:
                out += u"dword:";
                // Always eight lower-case digits, highest nibble first: 1280 gives dword:00000500.
                for (int shift = 28; shift >= 0; shift -= 4) {
                    static constexpr char16_t kDigits[] = u"0123456789abcdef";
                    out += kDigits[(v.dword >> shift) & 15];
                }
                break;
            case RegValueType::String:
                if (needsHexForm(v.text)) {
                    // Each unit goes out as its low byte then its high byte, then the 00,00
                    // terminator, all on one line: "a\n" becomes hex(1):61,00,0a,00,00,00.
                    out += u"hex(1):";
                    for (const char16_t c : v.text) {
                        appendHexByte(out, c & 0xFFu);
                        out += u',';
                        appendHexByte(out, c >> 8);
                        out += u',';
                    }
                    out += u"00,00";
                } else {
                    appendQuoted(out, v.text);
                }
                break;
            case RegValueType::Other:
                // Other values hold their data text verbatim.
                out += v.text;
                break;
            }
            out += u'\n';
        }
        out += u'\n';
    }
    return text::utf16ToUtf8(out);
}

}  // namespace lumo::util
