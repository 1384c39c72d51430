/*
 * Lists installed font families through fontconfig. It asks for every font, with the family,
 * family-language, spacing, outline, format and language properties. It keeps only TrueType or CFF
 * outline fonts that pass the filter's spacing and language tests, and names each one with
 * familyName. Names that are empty, start with "@" or were already seen are dropped, so the
 * first-seen order is kept. If fontconfig cannot be loaded, or the list cannot be built, the
 * result is empty.
 */
#include "image/text/freetype/FontFamilyList.h"

#include <fontconfig/fontconfig.h>

#include "image/text/freetype/FontconfigMatch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace lumo::image {
namespace {

// A font that does not report the outline property, or the format property, counts as not outline
// and is left out. So is any format other than the two named here.
bool isOutline(FcPattern* font) {
    FcBool outline = FcFalse;
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const std::string_view name(reinterpret_cast<const char*>(format));
    return name == "TrueType" || name == "CFF";
}

bool isFixedPitch(FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    // A font with no spacing property counts as proportional, so fixedOnly drops it and
    // variableOnly keeps it.
    if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch) return false;
    return spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
}

bool coversLanguage(FcPattern* font, const std::string& language) {
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch) return false;
    // Only an exact FcLangEqual counts. A font covering the same language under a different
    // territory is rejected.
    return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language.c_str())) == FcLangEqual;
}

// The family name in the language when the font has one, else its first name.
std::string familyName(FcPattern* font, const std::string& language) {
    FcChar8* first = nullptr;
    // A font with no family at all gives an empty name, which listFontFamilies skips.
    if (FcPatternGetString(font, FC_FAMILY, 0, &first) != FcResultMatch) return {};
    if (!language.empty()) {
        FcChar8* lang = nullptr;
        // The i-th family-language value labels the i-th family value, so the first index whose
        // language equals the requested one (ignoring case) picks the name. If none matches, the
        // first family is returned.
        for (int i = 0; FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch; ++i) {
            if (FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>(language.c_str())) != 0) continue;
            FcChar8* name = nullptr;
            if (FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch)
                return reinterpret_cast<const char*>(name);
        }
    }
    return reinterpret_cast<const char*>(first);
}

}  // namespace

std::vector<std::string> listFontFamilies(const FontFamilyFilter& filter) {
    std::vector<std::string> names;
    if (!loadFontconfig()) return names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_OUTLINE, FC_FONTFORMAT, FC_LANG, nullptr);
    // An empty pattern matches every installed font. If creating the pattern or the object set
    // fails, no list is made, and the cleanup below still runs for whatever was created.
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        if (!isOutline(font)) continue;
        const bool fixed = isFixedPitch(font);
        if ((filter.fixedOnly && !fixed) || (filter.variableOnly && fixed)) continue;
        if (!filter.language.empty() && !coversLanguage(font, filter.language)) continue;
        std::string name = familyName(font, filter.language);
        if (name.empty() || name[0] == '@') continue;
        // A linear search keeps fontconfig's order at the cost of one scan of the names kept so
        // far for each font.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    return names;
}

}  // namespace lumo::image
