#include "image/text/freetype/FontconfigMatch.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace lumo::image {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

PatternPtr buildPattern(const FaceRequest& request) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return nullptr;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    // Windows weights are the OpenType weight classes.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (request.fixedPitch) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::optional<FaceFile> fileOf(const FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FaceFile{reinterpret_cast<const char*>(file), index};
}

}  // namespace

std::optional<FaceFile> matchFaceFile(const FaceRequest& request) {
    PatternPtr pattern = buildPattern(request);
    if (!pattern) return std::nullopt;
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;
    return fileOf(match.get());
}

std::optional<FaceFile> matchFallbackFile(const FaceRequest& request, char32_t character) {
    PatternPtr pattern = buildPattern(request);
    if (!pattern) return std::nullopt;
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!fonts) return std::nullopt;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        if (!FcCharSetHasChar(charset, static_cast<FcChar32>(character))) continue;
        if (auto file = fileOf(fonts->fonts[i])) return file;
    }
    return std::nullopt;
}

}  // namespace lumo::image
