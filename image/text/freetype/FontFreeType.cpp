#include "image/text/freetype/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "image/text/freetype/FaceSubstitution.h"
#include "image/text/freetype/FontconfigMatch.h"

namespace lumo::image {
namespace {

// The one set of load flags: outlines only (embedded bitmaps would bypass the
// coverage levels), hinted by the face's own instructions for the normal
// grey-scale target, whose advances come out in whole pixels as GDI's do.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;

// The largest character height and width served. No screen the engine draws
// shows a larger character (2048 pixels is most of a 4K display's height),
// and every glyph costs its pixels in rendering and copying: a damaged record
// asking for 16,000 took seconds per character.
constexpr std::int64_t kMaxPixelSize = 2048;
// fontconfig is asked once per missing character; a text of endless distinct
// characters must not grow the memory of the answers without bound.
constexpr std::size_t kMaxRememberedFallbacks = 4096;

FT_Library library() {
    // Never released: fonts may live in static objects until the very end.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

// v font units at ppem pixels per em, rounded to nearest (halves away from 0).
std::int32_t scaleUnits(std::int64_t v, std::int64_t ppem, std::int64_t unitsPerEm) {
    const std::int64_t n = v * ppem, d = unitsPerEm;
    const std::int64_t r = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return static_cast<std::int32_t>(r);
}

std::int32_t round26(FT_Pos v) { return static_cast<std::int32_t>((v + 32) >> 6); }

std::int32_t floorDiv2(std::int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// FreeType's grey 0..255 as a level 0..64, rounded to nearest.
struct LevelTable {
    std::uint8_t of[256];
    constexpr LevelTable() : of() {
        for (int grey = 0; grey < 256; ++grey) of[grey] = static_cast<std::uint8_t>((grey * 64 + 127) / 255);
    }
};
constexpr LevelTable kLevels;

// A face open on one file, shared by every font drawn from it; each font has
// its own size on it.
struct SharedFace {
    FaceFile file;
    FT_Face face = nullptr;

    SharedFace() = default;
    SharedFace(const SharedFace&) = delete;
    SharedFace& operator=(const SharedFace&) = delete;
    ~SharedFace() {
        if (face) FT_Done_Face(face);
    }
};

// Opening a face reads and checks the file's tables, which costs more than
// rendering a page of glyphs from it, and fonts of the same few files come
// and go all the time (a new font for each text drawn cold). The faces opened
// last stay open for the next font; fonts still using an older one keep it.
constexpr std::size_t kKeptFaces = 8;

std::shared_ptr<SharedFace> openSharedFace(const FaceFile& file) {
    // Never released, like the library.
    static auto* const kept = new std::vector<std::shared_ptr<SharedFace>>;  // front: used last
    for (auto it = kept->begin(); it != kept->end(); ++it) {
        if ((*it)->file != file) continue;
        std::shared_ptr<SharedFace> found = *it;
        kept->erase(it);
        kept->insert(kept->begin(), found);
        return found;
    }
    FT_Library lib = library();
    if (lib == nullptr) return nullptr;
    auto shared = std::make_shared<SharedFace>();
    shared->file = file;
    if (FT_New_Face(lib, file.path.c_str(), file.index, &shared->face) != 0) {
        shared->face = nullptr;
        return nullptr;
    }
    kept->insert(kept->begin(), shared);
    if (kept->size() > kKeptFaces) kept->pop_back();
    return shared;
}

struct LoadedFace {
    FaceFile file;
    std::shared_ptr<SharedFace> shared;
    FT_Face face = nullptr;  // shared's
    // This font's size on the shared face, made active before every use of
    // the face that depends on the size (loading, emboldening, shaping).
    FT_Size size = nullptr;
    hb_font_t* shaper = nullptr;
    bool syntheticBold = false;
    bool syntheticItalic = false;

    LoadedFace() = default;
    LoadedFace(const LoadedFace&) = delete;
    LoadedFace& operator=(const LoadedFace&) = delete;
    ~LoadedFace() {
        if (shaper) hb_font_destroy(shaper);
        if (size) FT_Done_Size(size);
    }

    void activate() const { FT_Activate_Size(size); }
};

}  // namespace

struct FontFreeType::Impl {
    FontDesc desc;
    FaceRequest request;
    bool vertical = false;
    FT_F26Dot6 emHeight = 0;  // 26.6 pixels
    FT_F26Dot6 emWidth = 0;   // 0: as the height
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::unique_ptr<LoadedFace> main;
    std::vector<std::unique_ptr<LoadedFace>> fallbacks;
    std::unordered_map<char32_t, std::int32_t> fallbackOf;  // -1: no face has it
    hb_buffer_t* buffer = nullptr;
    // The glyph rendered last: a selection is followed by a request for the
    // image of the same character, which then costs nothing. Its levels are
    // handed over on that request, not copied; a second one renders again.
    bool haveLast = false;
    bool lastHasLevels = false;
    char32_t lastCharacter = 0;
    GlyphBitmap last;

    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
    }

    std::unique_ptr<LoadedFace> openFace(const FaceFile& file) const;
    LoadedFace* fallbackFor(char32_t ch);
    FT_UInt glyphIn(LoadedFace& face, char32_t ch, bool upright);
    bool find(char32_t ch, LoadedFace*& face, FT_UInt& glyph, bool& upright);
    bool render(LoadedFace& face, FT_UInt glyph, bool upright, GlyphBitmap& out) const;
};

std::unique_ptr<LoadedFace> FontFreeType::Impl::openFace(const FaceFile& file) const {
    auto loaded = std::make_unique<LoadedFace>();
    loaded->file = file;
    loaded->shared = openSharedFace(file);
    if (!loaded->shared) return nullptr;
    FT_Face face = loaded->face = loaded->shared->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
    if (FT_New_Size(face, &loaded->size) != 0) {
        loaded->size = nullptr;
        return nullptr;
    }
    loaded->activate();
    FT_Size_RequestRec size{};
    size.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    size.width = emWidth;
    size.height = emHeight;
    if (FT_Request_Size(face, &size) != 0) return nullptr;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool faceBold = os2 != nullptr && os2->version != 0xFFFF ? os2->usWeightClass >= 600
                                                                   : (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    loaded->syntheticBold = desc.weight >= 600 && !faceBold;
    loaded->syntheticItalic = (desc.flags & kFontFlagItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    loaded->shaper = hb_ft_font_create_referenced(face);
    return loaded;
}

LoadedFace* FontFreeType::Impl::fallbackFor(char32_t ch) {
    auto known = fallbackOf.find(ch);
    if (known == fallbackOf.end()) {
        if (fallbackOf.size() >= kMaxRememberedFallbacks) fallbackOf.clear();
        std::int32_t index = -1;
        if (auto file = matchFallbackFile(request, ch)) {
            for (std::size_t i = 0; i < fallbacks.size(); ++i)
                if (fallbacks[i]->file == *file) index = static_cast<std::int32_t>(i);
            if (index < 0 && !(*file == main->file)) {
                if (auto face = openFace(*file)) {
                    fallbacks.push_back(std::move(face));
                    index = static_cast<std::int32_t>(fallbacks.size() - 1);
                }
            }
        }
        known = fallbackOf.emplace(ch, index).first;
    }
    return known->second < 0 ? nullptr : fallbacks[static_cast<std::size_t>(known->second)].get();
}

FT_UInt FontFreeType::Impl::glyphIn(LoadedFace& face, char32_t ch, bool upright) {
    const FT_UInt plain = FT_Get_Char_Index(face.face, ch);
    if (plain == 0 || !upright || face.shaper == nullptr) return plain;
    // The vertical form, as a top-to-bottom shaping of the lone character
    // gives it ('vert' and 'vrt2' are on by default in that direction).
    face.activate();
    hb_buffer_reset(buffer);
    const std::uint32_t code = ch;
    hb_buffer_add_utf32(buffer, &code, 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.shaper, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    return count == 1 && info[0].codepoint != 0 ? info[0].codepoint : plain;
}

bool FontFreeType::Impl::find(char32_t ch, LoadedFace*& face, FT_UInt& glyph, bool& upright) {
    upright = vertical && isUprightInVertical(ch);
    face = main.get();
    glyph = glyphIn(*face, ch, upright);
    if (glyph != 0) return true;
    face = fallbackFor(ch);
    if (face == nullptr) return false;
    glyph = glyphIn(*face, ch, upright);
    return glyph != 0;
}

bool FontFreeType::Impl::render(LoadedFace& loaded, FT_UInt glyph, bool upright, GlyphBitmap& out) const {
    FT_Face face = loaded.face;
    loaded.activate();
    if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (loaded.syntheticItalic) FT_GlyphSlot_Oblique(slot);
    if (loaded.syntheticBold) FT_GlyphSlot_Embolden(slot);
    const FT_Glyph_Metrics metrics = slot->metrics;
    const std::int32_t advance = round26(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0 && bitmap.width != 0) return false;
    const auto w = static_cast<std::int32_t>(bitmap.width), h = static_cast<std::int32_t>(bitmap.rows);
    const std::uint8_t* rows = bitmap.buffer;
    auto grey = [&](std::int32_t x, std::int32_t y) {
        return kLevels.of[rows[static_cast<std::ptrdiff_t>(y) * bitmap.pitch + x]];
    };
    // Every level is written below.
    out.levels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!vertical || upright) {
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint8_t* from = rows + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::uint8_t* to = out.levels.data() + static_cast<std::size_t>(y) * w;
            for (std::int32_t x = 0; x < w; ++x) to[x] = kLevels.of[from[x]];
        }
        out.inkWidth = w;
        out.inkHeight = h;
    } else {
        // A quarter turn clockwise: source row y becomes column h - 1 - y.
        for (std::int32_t y = 0; y < w; ++y)
            for (std::int32_t x = 0; x < h; ++x) out.levels[static_cast<std::size_t>(y) * h + x] = grey(y, h - 1 - x);
        out.inkWidth = h;
        out.inkHeight = w;
    }
    if (!vertical) {
        out.advanceX = advance;
        out.advanceY = 0;
        out.left = slot->bitmap_left;
        out.top = -slot->bitmap_top;
    } else if (upright) {
        // The em box centred across the line cell, which reaches ascent to the
        // right of the vertical baseline and descent to its left; the face's
        // vertical metrics place the ink below the pen.
        out.advanceX = 0;
        out.advanceY = round26(metrics.vertAdvance);
        out.left = floorDiv2(ascent - descent - advance) + slot->bitmap_left;
        out.top = round26(metrics.horiBearingY + metrics.vertBearingY) - slot->bitmap_top;
    } else {
        out.advanceX = 0;
        out.advanceY = advance;
        out.left = slot->bitmap_top - h;
        out.top = slot->bitmap_left;
    }
    return true;
}

FontFreeType::FontFreeType() = default;
FontFreeType::~FontFreeType() = default;

bool FontFreeType::open(const std::u16string& face, const FontDesc& desc) {
    const std::int64_t size = desc.size == 0 ? 16 : std::llabs(static_cast<std::int64_t>(desc.size));
    const std::int64_t width = std::llabs(static_cast<std::int64_t>(desc.width));
    if (size > kMaxPixelSize || width > kMaxPixelSize) return false;

    auto impl = std::make_unique<Impl>();
    impl->desc = desc;
    impl->vertical = (desc.flags & kFontFlagVertical) != 0;
    impl->request.family = substituteFace(face);
    impl->request.weight = desc.weight;
    impl->request.italic = (desc.flags & kFontFlagItalic) != 0;
    impl->request.fixedPitch = (desc.flags & kFontFlagFixedPitch) != 0;
    impl->emHeight = static_cast<FT_F26Dot6>(size * 64);
    const std::optional<FaceFile> file = matchFaceFile(impl->request);
    if (!file) return false;
    impl->main = impl->openFace(*file);
    if (!impl->main) return false;
    FT_Face ft = impl->main->face;
    const std::int64_t upem = ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version == 0xFFFF) os2 = nullptr;
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));

    // A given width scales the em horizontally so that the face's average
    // character width comes out as that width.
    std::int64_t averageUnits = os2 != nullptr ? os2->xAvgCharWidth : 0;
    if (width != 0 && averageUnits > 0) {
        impl->emWidth = static_cast<FT_F26Dot6>((width * upem * 64 + averageUnits / 2) / averageUnits);
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        request.width = impl->emWidth;
        request.height = impl->emHeight;
        impl->main->activate();
        if (FT_Request_Size(ft, &request) != 0) return false;
    }

    FontMetrics m;
    if (os2 != nullptr) {
        m.ascent = scaleUnits(os2->usWinAscent, size, upem);
        m.descent = scaleUnits(os2->usWinDescent, size, upem);
    } else {
        m.ascent = scaleUnits(ft->ascender, size, upem);
        m.descent = scaleUnits(-static_cast<std::int64_t>(ft->descender), size, upem);
    }
    m.height = m.ascent + m.descent;
    if (width != 0)
        m.averageCharWidth = static_cast<std::int32_t>(width);
    else if (averageUnits > 0)
        m.averageCharWidth = scaleUnits(averageUnits, size, upem);
    else
        m.averageCharWidth = static_cast<std::int32_t>(size / 2);
    if (os2 != nullptr && post != nullptr) {
        m.hasDecorationMetrics = true;
        m.underlinePosition = scaleUnits(post->underlinePosition, size, upem);
        m.underlineSize = std::max(1, scaleUnits(post->underlineThickness, size, upem));
        m.strikeoutPosition = scaleUnits(os2->yStrikeoutPosition, size, upem);
        m.strikeoutSize = std::max(1, scaleUnits(os2->yStrikeoutSize, size, upem));
    }
    impl->ascent = m.ascent;
    impl->descent = m.descent;
    impl->buffer = hb_buffer_create();
    impl_ = std::move(impl);
    metrics_ = m;
    return true;
}

bool FontFreeType::loadGlyph(char32_t ch, bool withLevels, GlyphBitmap& out) {
    if (!impl_) return false;
    if (!impl_->haveLast || impl_->lastCharacter != ch || (withLevels && !impl_->lastHasLevels)) {
        impl_->haveLast = false;
        LoadedFace* face = nullptr;
        FT_UInt glyph = 0;
        bool upright = false;
        if (!impl_->find(ch, face, glyph, upright)) return false;
        if (!impl_->render(*face, glyph, upright, impl_->last)) return false;
        impl_->haveLast = true;
        impl_->lastHasLevels = true;
        impl_->lastCharacter = ch;
    }
    GlyphBitmap& last = impl_->last;
    out.advanceX = last.advanceX;
    out.advanceY = last.advanceY;
    out.left = last.left;
    out.top = last.top;
    out.inkWidth = last.inkWidth;
    out.inkHeight = last.inkHeight;
    if (withLevels) {
        // The caller's old buffer comes back for the next rendering to fill.
        out.levels.swap(last.levels);
        impl_->lastHasLevels = false;
    } else {
        // Metrics only: a large glyph's levels are megabytes to copy.
        out.levels.clear();
    }
    return true;
}

std::string FontFreeType::facePath() const { return impl_ ? impl_->main->file.path : std::string(); }

std::uint32_t FontFreeType::glyphIndexOf(char32_t ch) {
    if (!impl_) return 0;
    LoadedFace* face = nullptr;
    FT_UInt glyph = 0;
    bool upright = false;
    return impl_->find(ch, face, glyph, upright) ? glyph : 0;
}

bool FontFreeType::isUprightInVertical(char32_t ch) {
    struct Range {
        char32_t first, last;
    };
    // East Asian scripts, their punctuation and the full-width forms stand
    // upright; so do the dashes and ellipses Japanese text sets vertically.
    static constexpr Range kUpright[] = {
        {0x1100, 0x11FF}, {0x2014, 0x2015}, {0x2025, 0x2026},   {0x2E80, 0x2FFF}, {0x3000, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7AF},   {0xF900, 0xFAFF}, {0xFE10, 0xFE1F},
        {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}, {0x20000, 0x3FFFD},
    };
    for (const Range& r : kUpright)
        if (ch >= r.first && ch <= r.last) return true;
    return false;
}

}  // namespace lumo::image
