#pragma once
// The installed outline font families (TrueType and CFF) as fontconfig lists
// them, for the player to choose from.

#include <string>
#include <vector>

namespace lumo::image {

struct FontFamilyFilter {
    bool fixedOnly = false;     // mono, dual or char-cell spacing
    bool variableOnly = false;  // proportional spacing
    // A fontconfig language ("ja", "zh-tw"): only families that cover it, each
    // under its name in that language when it has one. Empty: every family.
    std::string language;
};

// UTF-8 family names in fontconfig's order, without repeats; names beginning
// with "@" are left out.
std::vector<std::string> listFontFamilies(const FontFamilyFilter& filter);

}  // namespace lumo::image
