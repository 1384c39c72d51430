#pragma once
// Reads a style sheet into a StyleSheet.
//
// A sheet is a block of constants ("name = value;"), rules ("selectors {
// property: value; ... }") and nested blocks ("{ ... }") that scope the
// constants defined in them. Every rule goes into the sheet as soon as its
// property block closes, so after a failure the rules read before it stay;
// the sheet is never cleared here. The first error ends the parse with its
// message, line and column. Errors of the stream itself reach the caller.

#include "platform/io/InputStream.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/zssl/ParseError.h"
#include "toolkit/zssl/ParserObjectFactory.h"

namespace lumo::zaf::zssl {

// Blocks and object values nested deeper than this fail as a syntax error.
inline constexpr int kMaxNesting = 256;

// True when the whole input was read; otherwise the error goes to error when
// one is given.
bool parse(io::InputStream& input, ParseError* error, StyleSheet& sheet, ParserObjectFactory& factory);

}  // namespace lumo::zaf::zssl
