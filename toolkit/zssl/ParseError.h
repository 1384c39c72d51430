#pragma once
// Why and where a style sheet failed to parse.

#include <cstdint>
#include <string>

namespace lumo::zaf::zssl {

struct ParseError {
    std::string message;
    std::int32_t column = 0;
    std::int32_t line = 0;
};

}  // namespace lumo::zaf::zssl
