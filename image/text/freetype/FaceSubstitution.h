#pragma once
// Scenarios and the toolkit name Windows faces; these are the Debian families
// that stand in for them before fontconfig looks for a file. The table is the
// whole of the mapping: a name not in it goes to fontconfig as it is.

#include <string>
#include <string_view>

namespace lumo::image {

// The family for a Windows face name, with or without the "@" of the vertical
// form, matched without regard to ASCII letter case; UTF-8.
std::string substituteFace(std::u16string_view windowsFace);

}  // namespace lumo::image
