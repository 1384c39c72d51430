#pragma once
// The font backend on FreeType: faces found through the substitution table
// and fontconfig, Windows line metrics from the OS/2 and post tables, 65-level
// coverage, synthesised bold and italic, horizontal scaling for a given
// average width, vertical writing (HarfBuzz's vertical forms for CJK
// characters, every other character turned a quarter clockwise), and
// fontconfig fallback faces for characters the face lacks. Fonts drawn from
// one file share its open face, each with a size of its own, and the faces
// opened last stay open for the fonts that follow. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "image/text/FontBackend.h"

namespace lumo::image {

class FontFreeType : public FontBackend {
public:
    FontFreeType();
    ~FontFreeType() override;

    bool open(const std::u16string& face, const FontDesc& desc) override;
    const FontMetrics& metrics() const override { return metrics_; }
    bool loadGlyph(char32_t ch, bool withLevels, GlyphBitmap& out) override;

    // The file of the face chosen, and the glyph index a character is drawn
    // with in it (0 when it is not; vertical forms applied), for checks.
    std::string facePath() const;
    std::uint32_t glyphIndexOf(char32_t ch);

    // Whether a character stands upright in vertical writing (and takes the
    // face's vertical forms) rather than being turned.
    static bool isUprightInVertical(char32_t ch);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FontMetrics metrics_;
};

}  // namespace lumo::image
