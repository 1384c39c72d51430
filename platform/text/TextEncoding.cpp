/*
 * Converts between byte text and UTF-16 for a code page. normalise maps the code page first;
 * UTF-16LE and UTF-32LE are then handled here unit by unit, and every other page goes to the
 * cached IconvCodec. A null end means the input runs to a terminator of its own unit size. A null
 * begin, an end not past begin or a code page iconv cannot open gives an empty result. The rest
 * are UTF-16 helpers and thin wrappers over decodeToWString and encodeFromWString.
 */
#include "platform/text/TextEncoding.h"

#include <cstring>

#include "platform/io/LittleEndian.h"
#include "platform/text/IconvCodec.h"
#include "platform/text/SystemCodePage.h"

namespace lumo::text {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Only the five listed code pages are kept; any other value, kCodePageAnsi included, becomes the
// current system code page.
std::uint32_t normalise(std::uint32_t codePage) {
    switch (codePage) {
        case kCodePageShiftJis:
        case kCodePageBig5:
        case kCodePageUtf16Le:
        case kCodePageUtf32Le:
        case kCodePageUtf8:
            return codePage;
        default:
            return systemCodePage();
    }
}

// The size of a range with a null end: up to the first unit of unitSize zero
// bytes, taken at multiples of unitSize.
std::size_t terminatedSize(const unsigned char* p, int unitSize) {
    std::size_t size = 0;
    // Each step reads a whole unit, so the terminator must be complete: for the UTF-16 bytes 41 00
    // 00 00 the size is 2.
    while ((unitSize == 2 ? io::readU16Le(p + size) : io::readU32Le(p + size)) != 0)
        size += static_cast<std::size_t>(unitSize);
    return size;
}

std::u16string decodeUtf16Le(const unsigned char* p, std::size_t size) {
    std::u16string out;
    out.reserve(size / 2);
    // A trailing odd byte is dropped, and surrogates pass through unchecked.
    for (std::size_t i = 0; i + 2 <= size; i += 2) out.push_back(static_cast<char16_t>(io::readU16Le(p + i)));
    return out;
}

std::u16string decodeUtf32Le(const unsigned char* p, std::size_t size) {
    std::u16string out;
    out.reserve(size / 4);
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        // Partial trailing units are dropped, and values past U+10FFFF become U+FFFD in
        // appendCodePoint.
        appendCodePoint(out, io::readU32Le(p + i));
    }
    return out;
}

std::string encodeUtf16Le(const char16_t* p, std::size_t count) {
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) io::appendU16Le(out, p[i]);
    return out;
}

std::string encodeUtf32Le(const char16_t* p, std::size_t count) {
    std::string out;
    out.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t v = p[i];
        // Only a high surrogate followed by a low one becomes one code point; an unpaired
        // surrogate is written as its own value.
        if (i + 1 < count && isHighSurrogate(v) && isLowSurrogate(p[i + 1])) v = combineSurrogates(v, p[++i]);
        io::appendU32Le(out, v);
    }
    return out;
}

std::size_t wideLength(const char16_t* p) {
    std::size_t n = 0;
    while (p[n] != 0) ++n;
    return n;
}

}  // namespace

std::u16string decodeToWString(const char* begin, const char* end, std::uint32_t codePage) {
    if (!begin) return {};
    if (end && end <= begin) return {};
    codePage = normalise(codePage);
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    switch (codePage) {
        case kCodePageUtf16Le:
            return decodeUtf16Le(p, end ? static_cast<std::size_t>(end - begin) : terminatedSize(p, 2));
        case kCodePageUtf32Le:
            return decodeUtf32Le(p, end ? static_cast<std::size_t>(end - begin) : terminatedSize(p, 4));
        default: {
            const std::size_t size = end ? static_cast<std::size_t>(end - begin) : std::strlen(begin);
            IconvCodec* codec = IconvCodec::forCodePage(codePage);
            // With the end checks above, size 0 here can only come from an empty terminated
            // string.
            if (!codec || size == 0) return {};
            return codec->decode(p, size);
        }
    }
}

std::string encodeFromWString(const char16_t* begin, const char16_t* end, std::uint32_t codePage) {
    if (!begin) return {};
    if (end && end <= begin) return {};
    const std::size_t count = end ? static_cast<std::size_t>(end - begin) : wideLength(begin);
    codePage = normalise(codePage);
    switch (codePage) {
        case kCodePageUtf16Le:
            return encodeUtf16Le(begin, count);
        case kCodePageUtf32Le:
            return encodeUtf32Le(begin, count);
        default: {
            IconvCodec* codec = IconvCodec::forCodePage(codePage);
            if (!codec || count == 0) return {};
            return codec->encode(begin, count);
        }
    }
}

std::u16string cstrToWString(const char* terminated, std::uint32_t codePage) {
    return decodeToWString(terminated, nullptr, codePage);
}

std::u16string stringToWString(std::string_view bytes, std::uint32_t codePage) {
    if (bytes.empty()) return {};
    return decodeToWString(bytes.data(), bytes.data() + bytes.size(), codePage);
}

std::string wcstrToAnsi(const char16_t* terminated) {
    // kCodePageAnsi is turned into the system code page by normalise.
    return encodeFromWString(terminated, nullptr, kCodePageAnsi);
}

void appendCodePoint(std::u16string& out, char32_t codePoint) {
    // Example: U+1F600 gives v = 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and 0xDC00 +
    // 0x200 = 0xDE00.
    if (codePoint > 0x10FFFF) {
        out.push_back(kReplacement);
    } else if (codePoint <= 0xFFFF) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        const char32_t v = codePoint - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
}

// Reads text[1] whenever text[0] is a high surrogate, so a unit must follow it; a terminator will
// do.
int utf16UnitCount(const char16_t* text) { return isHighSurrogate(text[0]) && isLowSurrogate(text[1]) ? 2 : 1; }

// Returns 0 both at the end and for a high surrogate not followed by a low one, after moving the
// cursor past what it read; a lone low surrogate comes back as itself. With a null end, only the
// second unit is checked against a terminator.
char32_t decodeUtf16(const char16_t*& cursor, const char16_t* end) {
    if (end && cursor >= end) return 0;
    const char16_t first = *cursor++;
    if (!isHighSurrogate(first)) return first;
    if ((end && cursor >= end) || (!end && *cursor == 0)) return 0;
    const char16_t second = *cursor++;
    if (!isLowSurrogate(second)) return 0;
    return combineSurrogates(first, second);
}

std::u16string codePointToWString(char32_t codePoint) {
    std::u16string out;
    appendCodePoint(out, codePoint);
    return out;
}

}  // namespace lumo::text

namespace lumo::util {

std::string wideToAnsi(const char16_t* terminated) { return lumo::text::wcstrToAnsi(terminated); }

}  // namespace lumo::util

namespace tov {

std::string toMultiByte(std::u16string_view text, std::uint32_t codePage) {
    // An empty view gives an empty string without reaching the encoder.
    if (text.empty()) return {};
    return lumo::text::encodeFromWString(text.data(), text.data() + text.size(), codePage);
}

}  // namespace tov
