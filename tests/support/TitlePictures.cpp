/*
 * Draws the three title-screen pictures from filled rectangles, a circle, a rounded plate and a
 * blocky letter font, then packs them into one archive. drawWord finds each character in kGlyphs
 * and fills one cell-sized square for each '#'. drawCentredWord uses wordWidth to place a word in
 * the middle of an image. titlePictureArchive draws each picture again, packs its rows at a chosen
 * number of bytes per pixel, and adds the pictures to an IarWriter in TitlePicture order, which
 * kNames must follow for titlePictureResources.
 */
#include "tests/support/TitlePictures.h"

#include <array>
#include <string_view>

#include "image/ImageBARGB.h"
#include "image/shapes/RoundRect.h"
#include "image/shapes/Shapes.h"
#include "tests/support/IarPictureFile.h"
#include "tests/support/IarWriter.h"
#include "tests/support/SamplePictures.h"

namespace velmarin::test {
namespace {

using lumo::image::ColorARGB;
using lumo::image::ImageBARGB;

// Letters five cells wide and seven high, a row a string ('#' filled).
struct Glyph {
    char letter;
    std::array<std::string_view, 7> rows;
};

// Only the letters that the words below use. Any other character matches no entry, so drawWord
// draws nothing for it but still moves on; that is how a space leaves its gap.
constexpr std::array<Glyph, 12> kGlyphs{{
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
}};

constexpr std::int32_t kGlyphWidth = 5;
constexpr std::int32_t kGlyphHeight = 7;

// The width of the word at the cell size: letters one cell apart.
std::int32_t wordWidth(std::string_view word, std::int32_t cell) {
    // The last letter's gap column is not counted. For example, "START" at cell 5 is 5 * 6 * 5 - 5
    // = 145 pixels wide.
    return word.empty() ? 0 : static_cast<std::int32_t>(word.size()) * (kGlyphWidth + 1) * cell - cell;
}

// Draws the word with its top left corner at (x, y); a space leaves a gap.
void drawWord(ImageBARGB& image, std::string_view word, std::int32_t x, std::int32_t y, std::int32_t cell,
              ColorARGB color) {
    for (const char letter : word) {
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.letter != letter) continue;
            for (std::int32_t row = 0; row < kGlyphHeight; ++row)
                for (std::int32_t column = 0; column < kGlyphWidth; ++column)
                    if (glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#')
                        image.fillRect(x + column * cell, y + row * cell, cell, cell, color);
        }
        // This advance happens for every character, matched or not, so a space still takes a full
        // letter's width.
        x += (kGlyphWidth + 1) * cell;
    }
}

// The word centred across the image.
void drawCentredWord(ImageBARGB& image, std::string_view word, std::int32_t y, std::int32_t cell, ColorARGB color) {
    // Integer halving: "START" on the 200-wide button starts at (200 - 145) / 2 = 27.
    drawWord(image, word, (image.getWidth() - wordWidth(word, cell)) / 2, y, cell, color);
}

// The order must be the same as the add calls in titlePictureArchive, because the names are given
// to the archive's pictures by index.
const std::array<const char*, kTitlePictureCount> kNames{"title-bg", "title-start", "title-prompt"};

}  // namespace

std::unique_ptr<ImageBARGB> drawTitleBackground() {
    auto image = ImageBARGB::create(kSampleScreenWidth, kSampleScreenHeight, true);
    // A night sky in bands, lighter towards the sea, a few stars, the moon
    // and its light on the water.
    constexpr std::int32_t bands = 20;
    // 340 / 20 = 17 exactly, so the 20 bands fill rows 0 to 339 and meet the sea at row 340.
    const std::int32_t band = 340 / bands;
    for (std::int32_t i = 0; i < bands; ++i) {
        // shade runs from 0 to 76. The top band is red 16, green 20, blue 60. The bottom band is
        // red 54, green 96, blue 212, so every channel stays under 256.
        const auto shade = static_cast<ColorARGB>(i * 4);
        image->fillRect(0, i * band, kSampleScreenWidth, band,
                        0xFF000000u | (16 + shade / 2) << 16 | (20 + shade) << 8 | (60 + shade * 2));
    }
    for (const auto& [x, y] : std::array<std::pair<std::int32_t, std::int32_t>, 8>{
             {{40, 30}, {110, 80}, {210, 24}, {300, 60}, {430, 36}, {520, 96}, {590, 20}, {360, 250}}})
        image->fillRect(x, y, 2, 2, 0xFFE8E8F8u);
    lumo::image::fillCircle(*image, 520, 230, 36, 0xFFF0ECD0u);
    image->fillRect(0, 340, kSampleScreenWidth, 140, 0xFF10204Au);
    // Six strips that widen and fall away below the moon. Each one is centred on x 520: the first
    // is 500 + 40 / 2, the last is 480 + 80 / 2.
    for (std::int32_t i = 0; i < 6; ++i) image->fillRect(500 - i * 4, 352 + i * 18, 40 + i * 8, 4, 0xFF8090B8u);
    // The name and, under it, what this is.
    drawCentredWord(*image, "VELMARIN", 104, 8, 0xFF301808u);
    drawCentredWord(*image, "VELMARIN", 100, 8, 0xFFF8E070u);
    // "TRIAL" at cell 4 is 116 wide and starts at x 262.
    drawCentredWord(*image, "TRIAL", 180, 4, 0xFFD0D8F0u);
    return image;
}

std::unique_ptr<ImageBARGB> drawTitleStartButton() {
    auto image = ImageBARGB::create(kTitleStartWidth, kTitleStartHeight, true);
    lumo::image::fillRoundRectSmooth(*image, 0, 0, kTitleStartWidth, kTitleStartHeight, 14, 0xFFF0C850u);
    // The border colours come from an array; here all 14 entries are the same brown.
    std::array<ColorARGB, 14> border{};
    border.fill(0xFF805010u);
    lumo::image::drawRoundRectBorder(*image, 0, 0, kTitleStartWidth, kTitleStartHeight, 14, 3, border.data());
    constexpr std::int32_t cell = 5;
    // Vertical centring: (56 - 7 * 5) / 2 = 10.
    drawCentredWord(*image, "START", (kTitleStartHeight - kGlyphHeight * cell) / 2, cell, 0xFF402008u);
    return image;
}

std::unique_ptr<ImageBARGB> drawTitlePrompt() {
    auto image = ImageBARGB::create(kTitlePromptWidth, kTitlePromptHeight, true);
    constexpr std::int32_t cell = 3;
    // "CLICK START" at cell 3 is 11 * 18 - 3 = 195 wide, so it starts at x 22 and y (24 - 21) / 2
    // = 1. Only the letters are drawn on the new image.
    drawCentredWord(*image, "CLICK START", (kTitlePromptHeight - kGlyphHeight * cell) / 2, cell, 0xFFF8F0C0u);
    return image;
}

std::vector<std::uint8_t> titlePictureArchive() {
    IarWriter iar;
    // The title picture keeps blue, green and red (0x001C), the button and
    // the prompt their alpha too (0x003C).
    const auto add = [&iar](const lumo::image::Image& image, std::uint16_t type, std::int32_t bytesPerPixel) {
        // Packs the whole image, starting at (0, 0), into rows of bytesPerPixel bytes per pixel.
        iar.add(makeIarBitmap(type, static_cast<std::uint32_t>(image.getWidth()),
                              static_cast<std::uint32_t>(image.getHeight()), static_cast<std::uint32_t>(bytesPerPixel),
                              packedImageRows(image, 0, 0, image.getWidth(), image.getHeight(), bytesPerPixel)));
    };
    // Each picture is drawn fresh and freed after it is added. The order of these calls sets each
    // picture's index.
    add(*drawTitleBackground(), 0x001C, 3);
    add(*drawTitleStartButton(), 0x003C, 4);
    add(*drawTitlePrompt(), 0x003C, 4);
    return iar.build();
}

void writeTitlePictures(const std::string& folder) { writeIarFile(folder, "title.iar", titlePictureArchive()); }

std::vector<ResourceDesc> titlePictureResources() { return iarPictureResources("title.iar", kNames); }

}  // namespace velmarin::test
