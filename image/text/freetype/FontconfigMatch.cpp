#include "image/text/freetype/FontconfigMatch.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/core/Sanitizers.h"

#if defined(VELMARIN_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace lumo::image {

bool loadFontconfig() {
    static const bool loaded = [] {
        // fontconfig keeps a few blocks of its start-up unreachable for the
        // rest of the process. Left out of the leak check here, they are not
        // found at the exit of every process that drew text, where matching
        // them against a suppression would have the leak check read the
        // debug information of every loaded module (half a second each).
#if defined(VELMARIN_ADDRESS_SANITIZER)
        __lsan::ScopedDisabler unchecked;
#endif
        return FcInit() == FcTrue;
    }();
    return loaded;
}

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

PatternPtr buildPattern(const FaceRequest& request) {
    if (!loadFontconfig()) return nullptr;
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

// Fonts of one description are opened again and again (a new font for each
// text drawn cold), and fontconfig's answer for a request does not change
// while the program runs: asking costs more than opening the face itself. A
// damaged record naming endless families must not grow the answers without
// bound.
constexpr std::size_t kMaxRememberedFaces = 256;

struct RequestLess {
    bool operator()(const FaceRequest& a, const FaceRequest& b) const {
        return std::tie(a.family, a.weight, a.italic, a.fixedPitch) <
               std::tie(b.family, b.weight, b.italic, b.fixedPitch);
    }
};

std::optional<FaceFile> askFaceFile(const FaceRequest& request) {
    PatternPtr pattern = buildPattern(request);
    if (!pattern) return std::nullopt;
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;
    return fileOf(match.get());
}

}  // namespace

std::optional<FaceFile> matchFaceFile(const FaceRequest& request) {
    struct Answers {
        std::mutex guard;
        std::map<FaceRequest, std::optional<FaceFile>, RequestLess> known;
    };
    // Never destroyed: fonts may be opened by objects of static duration
    // until the very end.
    static Answers* const answers = new Answers;
    std::lock_guard<std::mutex> lock(answers->guard);
    auto it = answers->known.find(request);
    if (it == answers->known.end()) {
        if (answers->known.size() >= kMaxRememberedFaces) answers->known.clear();
        it = answers->known.emplace(request, askFaceFile(request)).first;
    }
    return it->second;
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
