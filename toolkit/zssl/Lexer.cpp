/*
 * Splits a style byte stream into tokens with one byte of lookahead. peek reads a byte only when
 * none is pending, and take consumes it while counting lines and columns. next dispatches on the
 * first byte to at-keywords, identifiers, strings, whitespace runs, numbers, comments or single
 * characters. Each token carries the line and column of its first byte. String bytes that begin a
 * double-byte character in the system code page pull in the next byte unchecked.
 */
#include "toolkit/zssl/Lexer.h"

#include "platform/text/LeadByte.h"
#include "platform/text/SystemCodePage.h"

namespace lumo::zaf::zssl {
namespace {

bool isLetter(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool isDigit(int b) { return b >= '0' && b <= '9'; }
// Covers tab through carriage return, including line feed.
bool isSpace(int b) { return b == ' ' || (b >= '\t' && b <= '\r'); }
bool isNameByte(int b) { return isLetter(b) || isDigit(b) || b == '-' || b == '_'; }

// Both bases read the same digits, so "1a" in base 10 is 20.
int digitValue(int b) {
    if (isDigit(b)) return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

// A run of digits is consumed up to 20 bytes, but one longer than 10 digits becomes invalid. Any
// digits beyond 20 start the next token.
constexpr int kMaxDigitBytes = 20;
constexpr int kMaxDigits = 10;

}  // namespace

Lexer::Lexer(io::InputStream& input) : input_(input), codePage_(text::systemCodePage()) {}

int Lexer::peek() {
    if (!pending_ && !atEnd_) {
        const int b = input_.read();
        // A value outside a byte ends the input for good, so read is not called again.
        if (b < 0 || b > 255) {
            atEnd_ = true;
        } else {
            byte_ = static_cast<std::uint8_t>(b);
            pending_ = true;
        }
    }
    return pending_ ? byte_ : -1;
}

void Lexer::take() {
    // A line feed starts a new line and a carriage return leaves the column alone, so CR LF counts
    // as one line break.
    if (pending_ && byte_ == '\n') {
        ++line_;
        column_ = 1;
    } else if (!pending_ || byte_ != '\r') {
        ++column_;
    }
    pending_ = false;
}

Token Lexer::next() {
    Token token;
    // The position is recorded before anything is consumed.
    token.line = line_;
    token.column = column_;
    const int b = peek();
    if (b < 0) {
        token.kind = Token::kEnd;
    } else if (b == '@') {
        take();
        std::string name;
        readName(name);
        // An unknown name after '@' is invalid. Of the two position keywords, absolute carries 1
        // and relative carries 0.
        token.kind = Token::kInvalid;
        if (name == "auto") {
            token.kind = Token::kAuto;
        } else if (name == "none") {
            token.kind = Token::kNone;
        } else if (name == "position-relative" || name == "position-absolute") {
            token.kind = Token::kPosition;
            token.value = name == "position-absolute" ? 1 : 0;
        }
    } else if (isLetter(b) || b == '_') {
        token.kind = Token::kIdentifier;
        readName(token.text);
    } else if (b == '"') {
        readString(token);
    } else if (isSpace(b)) {
        while (isSpace(peek())) take();
        token.kind = Token::kSpace;
    } else if (isDigit(b)) {
        readNumber(token, 10, false);
    } else {
        take();
        // Any other byte is a one-character token holding that byte, unless the next byte turns it
        // into something longer.
        token.kind = Token::kCharacter;
        token.value = b;
        const int after = peek();
        // "-#1F" is a negative hex number, "-12" is -12 and "-abc" is the identifier "-abc".
        // Anything else leaves a lone '-'.
        if (b == '-') {
            if (after == '#') {
                take();
                readNumber(token, 16, true);
            } else if (isDigit(after)) {
                readNumber(token, 10, true);
            } else if (isLetter(after) || after == '_') {
                token.kind = Token::kIdentifier;
                token.text.push_back('-');
                readName(token.text);
            }
        } else if (b == '#' && isDigit(after)) {
            readNumber(token, 16, false);
        } else if (b == '/' && after == '/') {
            take();
            readComment();
            token.kind = Token::kComment;
        }
    }
    return token;
}

void Lexer::readName(std::string& name) {
    while (isNameByte(peek())) {
        name.push_back(static_cast<char>(byte_));
        take();
    }
}

void Lexer::readNumber(Token& token, std::uint32_t base, bool negative) {
    std::uint32_t value = 0;
    int count = 0;
    for (int d; count < kMaxDigitBytes && (d = digitValue(peek())) >= 0; ++count) {
        value = value * base + static_cast<std::uint32_t>(d);
        take();
    }
    token.value = 0;
    // No digits, as in a bare "-#", gives an invalid token with value 0.
    if (count == 0 || count > kMaxDigits) {
        token.kind = Token::kInvalid;
        return;
    }
    token.kind = Token::kInteger;
    // Negation is done in unsigned arithmetic before the cast. "-#10" reads 16 and yields -16.
    token.value = static_cast<std::int32_t>(negative ? 0u - value : value);
}

void Lexer::readString(Token& token) {
    take();
    // The token stays invalid until the closing quote. A control byte other than tab, or DEL,
    // stops the string without consuming that byte.
    token.kind = Token::kInvalid;
    for (;;) {
        const int b = peek();
        if (b < 0) return;
        if (b == '"') {
            take();
            token.kind = Token::kString;
            return;
        }
        if ((b < 0x20 && b != '\t') || b == 0x7F) return;
        token.text.push_back(static_cast<char>(b));
        take();
        // A trail byte is kept as it is, so a trail byte equal to a quote does not end the string.
        if (text::isLeadByte(codePage_, static_cast<std::uint8_t>(b))) {
            if (peek() < 0) return;
            token.text.push_back(static_cast<char>(byte_));
            take();
        }
    }
}

void Lexer::readComment() {
    for (int b; (b = peek()) >= 0;) {
        take();
        if (b == '\n') {
            while (peek() == '\r') take();
            return;
        }
    }
}

}  // namespace lumo::zaf::zssl
