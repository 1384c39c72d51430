/*
 * Opens a font description through a backend and serves the glyph of one character at a time from
 * the shared glyph cache. setDesc clamps the blur, resolves the face name and fetches metrics.
 * selectGlyph finds or creates the cache record for desc_ and the character, and holds one
 * reference to it until the next selection, setDesc, blur change or destruction. getGlyphImage
 * renders the record's image once and keeps it on the record, with the record's size grown by the
 * same blur margins as the image.
 */
#include "image/text/Font.h"

#include <algorithm>

#include "image/text/freetype/FontFreeType.h"
#include "platform/text/SystemCodePage.h"

namespace lumo::image {
namespace {

// No text effect needs a wider blur. Even round a one-pixel glyph it makes an
// image of (2 x 256 + 1)^2 pixels, a quarter of the glyph cache's whole area,
// and each pixel is summed over as wide a box: a damaged record asking for
// thousands would cost seconds per glyph, and the cache could not keep it.
constexpr std::int32_t kMaxBlurRadius = 256;

std::int32_t clampRadius(std::int32_t r) { return std::clamp(r, 0, kMaxBlurRadius); }

// The view with rx, ry margins all round, every value the box sum of the view
// around it through the drawing engine's blur.
std::unique_ptr<ImageBS> blurCoverage(const ImageBS& view, std::int32_t rx, std::int32_t ry, std::int32_t divisor) {
    const std::int32_t tw = view.getWidth() + 2 * rx, th = view.getHeight() + 2 * ry;
    std::unique_ptr<ImageBS> out = ImageBS::create(tw, th);
    if (!out) return nullptr;
    out->boxBlur(&view, 0, 0, tw, th, 0, 0, view.getWidth(), view.getHeight(), -rx, -ry, rx, ry, divisor);
    return out;
}

}  // namespace

std::u16string selectFallbackFace(const FontDesc& desc, std::uint32_t codePage) {
    const bool vertical = (desc.flags & kFontFlagVertical) != 0;
    const bool fixed = (desc.flags & kFontFlagFixedPitch) != 0;
    const bool serif = desc.face == u"serif";
    if (serif || desc.face == u"sans-serif" || desc.face.empty()) {
        switch (codePage) {
            case 950:
                return u"MingLiU";
            case 936:
                return u"SimHei";
            case 932: {
                std::u16string name =
                    serif ? (fixed ? u"MS Mincho" : u"MS PMincho") : (fixed ? u"MS Gothic" : u"MS PGothic");
                return vertical ? u"@" + name : name;
            }
            default:
                return u"MS Shell Dlg";
        }
    }
    // desc.face is not empty here, since an empty name took the branch above; a name already
    // starting with "@" is returned unchanged.
    if (vertical && desc.face.front() != u'@') return u"@" + desc.face;
    return desc.face;
}

Font::Font() : Font(std::make_unique<FontFreeType>()) {}

Font::Font(std::unique_ptr<FontBackend> backend, GlyphCache& cache) : backend_(std::move(backend)), cache_(cache) {}

Font::~Font() { dropGlyph(); }

// Releases the reference selectGlyph took on the record; glyph_ null with character_ 0 means
// nothing is selected.
void Font::dropGlyph() {
    if (glyph_ != nullptr) --glyph_->references;
    glyph_ = nullptr;
    character_ = 0;
}

bool Font::setDesc(const FontDesc& requested) {
    FontDesc desc = requested;
    desc.blurX = clampRadius(desc.blurX);
    desc.blurY = clampRadius(desc.blurY);
    desc.blurDivisor = std::max(desc.blurDivisor, 1);
    dropGlyph();
    if (!backend_->open(selectFallbackFace(desc, text::systemCodePage()), desc)) {
        // On failure desc_ and metrics_ keep their previous values, but the previously selected
        // glyph has already been released.
        state_ = kClosed;
        return false;
    }
    metrics_ = backend_->metrics();
    // Without backend figures the underline sits at 0 and the strikeout at mid-height, each one
    // pixel thick.
    if (!metrics_.hasDecorationMetrics) {
        metrics_.underlinePosition = 0;
        metrics_.underlineSize = 1;
        metrics_.strikeoutPosition = metrics_.height / 2;
        metrics_.strikeoutSize = 1;
    }
    desc_ = desc;
    state_ = kOpen;
    return true;
}

void Font::setGlyphEffect(std::int32_t blurX, std::int32_t blurY, std::int32_t blurDivisor) {
    if (state_ == kClosed) return;
    if (blurX == desc_.blurX && blurY == desc_.blurY && blurDivisor == desc_.blurDivisor) return;
    desc_.blurX = clampRadius(blurX);
    desc_.blurY = clampRadius(blurY);
    desc_.blurDivisor = blurDivisor <= 0 ? 1 : blurDivisor;
    // The cache key includes the blur, so the held record no longer matches; the state falls back
    // to open and the next selectGlyph looks the glyph up again.
    dropGlyph();
    state_ = kOpen;
}

bool Font::selectGlyph(char32_t ch) {
    if (state_ == kClosed) return false;
    if (state_ == kSelected && ch == character_) return true;
    GlyphInfo* info = cache_.find(desc_, static_cast<std::int32_t>(ch));
    if (info == nullptr) {
        GlyphBitmap glyph;
        if (!backend_->loadGlyph(ch, false, glyph)) return false;
        GlyphInfo fresh;
        fresh.vertical = (desc_.flags & kFontFlagVertical) != 0;
        fresh.advanceX = glyph.advanceX;
        fresh.advanceY = glyph.advanceY;
        // The record is sized for the blurred image renderImage produces: ink 10 by 12 at left 1,
        // top 9 with blurX 2 and blurY 3 gives 14 by 18 at left -1, top 6.
        fresh.width = glyph.inkWidth + 2 * desc_.blurX;
        fresh.height = glyph.inkHeight + 2 * desc_.blurY;
        fresh.left = glyph.left - desc_.blurX;
        fresh.top = glyph.top - desc_.blurY;
        info = cache_.insert(GlyphKey{desc_, static_cast<std::int32_t>(ch)}, fresh);
    }
    // The new reference is taken before the old one is dropped, so a record that is both never
    // loses its count in between.
    ++info->references;
    dropGlyph();
    glyph_ = info;
    character_ = ch;
    state_ = kSelected;
    return true;
}

std::int32_t Font::getGlyphLeadingBearing() const {
    if (!glyph_) return 0;
    return glyph_->vertical ? glyph_->top : glyph_->left;
}

std::int32_t Font::getGlyphInkExtent() const {
    if (!glyph_) return 0;
    return glyph_->vertical ? glyph_->height : glyph_->width;
}

// What remains of the advance after bearing and ink: advanceX 12, left 1, width 9 leaves 2.
std::int32_t Font::getGlyphTrailingBearing() const {
    if (!glyph_) return 0;
    return glyph_->vertical ? glyph_->advanceY - glyph_->top - glyph_->height
                            : glyph_->advanceX - glyph_->left - glyph_->width;
}

std::int32_t Font::getGlyphAdvanceX(char32_t ch) { return selectGlyph(ch) ? getCurrentAdvanceX() : 0; }

std::int32_t Font::getGlyphAdvanceY(char32_t ch) { return selectGlyph(ch) ? getCurrentAdvanceY() : 0; }

std::shared_ptr<const ImageBS> Font::getGlyphImage() {
    if (state_ != kSelected || glyph_ == nullptr) return nullptr;
    // rendered is set even when renderImage returns empty, so a glyph that fails to render is not
    // attempted again.
    if (!glyph_->rendered) {
        glyph_->image = renderImage();
        glyph_->rendered = true;
    }
    return glyph_->image;
}

std::shared_ptr<const ImageBS> Font::renderImage() {
    GlyphBitmap glyph;
    if (!backend_->loadGlyph(character_, true, glyph)) return nullptr;
    const std::int32_t w = glyph.inkWidth, h = glyph.inkHeight;
    // A level buffer shorter than the claimed size gives no image instead of being read past its
    // end.
    if (w < 0 || h < 0 || glyph.levels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return nullptr;
    std::unique_ptr<ImageBS> view = ImageBS::create(w, h);
    if (!view) return nullptr;
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* row = view->getPixelAddress(0, y);
        const std::uint8_t* levels = glyph.levels.data() + static_cast<std::size_t>(y) * w;
        for (std::int32_t x = 0; x < w; ++x) row[x] = coverageFromLevel(levels[x]);
    }
    if (desc_.blurX == 0 && desc_.blurY == 0) {
        view->setOffset(-glyph.left, -glyph.top);
        return view;
    }
    std::unique_ptr<ImageBS> blurred = blurCoverage(*view, desc_.blurX, desc_.blurY, desc_.blurDivisor);
    if (!blurred) return nullptr;
    // The offset shifts by the blur radii, matching the margins blurCoverage added on each side.
    blurred->setOffset(-glyph.left + desc_.blurX, -glyph.top + desc_.blurY);
    return blurred;
}

}  // namespace lumo::image
