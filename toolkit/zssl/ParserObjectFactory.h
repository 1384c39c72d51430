#pragma once
// Builds the object values of a style sheet, written as a type name and a
// block of creation properties ("TextRenderer { height: 16px; }"). The parser
// hands over the block with its constants resolved and its own objects built.

#include <string>

#include "toolkit/style/StyleValue.h"

namespace lumo::zaf::zssl {

class ParserObjectFactory {
public:
    virtual ~ParserObjectFactory() = default;
    // False when the type is unknown or the properties do not make an object.
    virtual bool create(const std::string& typeName, const StylePropertyMap& properties, StyleValue& value) = 0;
};

}  // namespace lumo::zaf::zssl
