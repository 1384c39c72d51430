#pragma once
// Splits a style sheet into tokens, reading it one byte at a time. Character
// classes are the C locale's whatever the process locale is; bytes from 0x80
// up mean something only inside strings, where a lead byte of the system code
// page takes the byte after it along.

#include <cstdint>
#include <string>

#include "platform/io/InputStream.h"
#include "toolkit/zssl/Token.h"

namespace lumo::zaf::zssl {

class Lexer {
public:
    explicit Lexer(io::InputStream& input);

    Token next();

private:
    // The pending byte, read when there is none; -1 at the end.
    int peek();
    // Moves past the pending byte: a line feed starts the next line, a
    // carriage return moves nothing, anything else (the end included) one column.
    void take();

    void readName(std::string& name);
    void readNumber(Token& token, std::uint32_t base, bool negative);
    void readString(Token& token);
    void readComment();

    io::InputStream& input_;
    std::uint32_t codePage_;
    bool atEnd_ = false;
    bool pending_ = false;
    std::uint8_t byte_ = 0;
    std::int32_t line_ = 1;
    std::int32_t column_ = 1;
};

}  // namespace lumo::zaf::zssl
