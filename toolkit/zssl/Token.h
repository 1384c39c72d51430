#pragma once
// One token of a style sheet, with the line and column (both from 1, columns
// counting bytes) where it starts.

#include <cstdint>
#include <string>

namespace lumo::zaf::zssl {

struct Token {
    enum Kind : std::int32_t {
        kEnd = 0,
        kInvalid = 1,     // "@" with an unknown name, a malformed number or string
        kSpace = 2,       // a run of white space
        kComment = 3,     // "//" to the end of the line
        kCharacter = 4,   // any other single byte, in value
        kIdentifier = 5,  // text
        kInteger = 6,     // value
        kString = 7,      // text: the bytes between the quotes, undecoded
        kAuto = 8,        // @auto
        kNone = 9,        // @none
        kPosition = 10,   // @position-relative (value 0), @position-absolute (1)
    };

    std::int32_t kind = kEnd;
    std::int32_t value = 0;
    std::string text;
    std::int32_t line = 1;
    std::int32_t column = 1;

    bool isCharacter(char c) const { return kind == kCharacter && value == static_cast<unsigned char>(c); }
};

}  // namespace lumo::zaf::zssl
