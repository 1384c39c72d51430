#include "platform/text/Utf8.h"

#include <cstdint>

#include "platform/text/TextEncoding.h"

namespace lumo::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The length of the sequence a lead byte starts (0 for a byte that starts
// none), its bits of the code point, and the least code point that length may
// carry (a smaller one is an overlong form).
std::size_t leadByte(std::uint8_t b0, char32_t& c, char32_t& min) {
    if ((b0 & 0xE0) == 0xC0) {
        c = b0 & 0x1F, min = 0x80;
        return 2;
    }
    if ((b0 & 0xF0) == 0xE0) {
        c = b0 & 0x0F, min = 0x800;
        return 3;
    }
    if ((b0 & 0xF8) == 0xF0) {
        c = b0 & 0x07, min = 0x10000;
        return 4;
    }
    return 0;
}

// The length of the valid UTF-8 sequence at the start of `in` and its code
// point; 0 when the first byte does not begin one (overlong forms, surrogates
// and values above U+10FFFF are not valid).
std::size_t validSequence(std::string_view in, char32_t& c) {
    const auto b0 = static_cast<std::uint8_t>(in[0]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    char32_t min;
    const std::size_t length = leadByte(b0, c, min);
    if (length == 0) return 0;
    if (in.size() < length) return 0;
    for (std::size_t j = 1; j < length; ++j) {
        const auto b = static_cast<std::uint8_t>(in[j]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || isSurrogate(c)) return 0;
    return length;
}

constexpr char16_t kEscapedByteBase = 0xDC00;

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD, except the escaped
// bytes of file names when they are kept.
std::string encodeUtf8(std::u16string_view in, bool keepEscapedBytes) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        char32_t c = nextCodePoint(in, i);
        if (keepEscapedBytes && c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
            out.push_back(static_cast<char>(c - kEscapedByteBase));
            continue;
        }
        if (isSurrogate(c)) c = kReplacement;
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace

std::u16string decodeFileName(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    while (!in.empty()) {
        char32_t c = 0;
        std::size_t length = validSequence(in, c);
        if (length == 0) {
            // Only bytes from 0x80 up can fail, so the unit is U+DC80 to U+DCFF.
            c = kEscapedByteBase + static_cast<std::uint8_t>(in[0]);
            length = 1;
        }
        appendCodePoint(out, c);
        in.remove_prefix(length);
    }
    return out;
}

std::string encodeFileName(std::u16string_view in) { return encodeUtf8(in, true); }

std::u16string utf8ToUtf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b0 = static_cast<std::uint8_t>(in[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        char32_t c;
        char32_t min;
        const std::size_t length = leadByte(b0, c, min);
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        const int extra = static_cast<int>(length) - 1;
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= in.size()) break;
            const auto b = static_cast<std::uint8_t>(in[i + j]);
            if ((b & 0xC0) != 0x80) break;
            c = (c << 6) | (b & 0x3F);
        }
        if (j <= static_cast<std::size_t>(extra)) {
            // Truncated sequence: one replacement for the bytes consumed.
            out.push_back(kReplacement);
            i += j;
            continue;
        }
        i += j;
        if (c < min || c > 0x10FFFF || isSurrogate(c)) c = kReplacement;
        appendCodePoint(out, c);
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view in) { return encodeUtf8(in, false); }

}  // namespace lumo::text
