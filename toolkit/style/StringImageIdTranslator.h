#pragma once
// Turns the image names a style sheet writes into the integer image ids the
// toolkit's image loader understands. The program supplies it (in the game an
// id is a scenario resource index).

#include <cstdint>
#include <string>

namespace lumo::zaf {

class StringImageIdTranslator {
public:
    virtual ~StringImageIdTranslator() = default;
    // -1 when the name is empty or names no image.
    virtual std::int32_t translate(const std::string& name) = 0;
};

}  // namespace lumo::zaf
