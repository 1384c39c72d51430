/*
 * Draws the sample's pictures in memory with the engine's fill, shape and text functions.
 * samplePictureArchive then stores regions of them as records of one archive. The order of its add
 * calls gives each record its index. kNames must follow that same order, because
 * samplePictureResources pairs names with records by position. packedImageRows turns an image
 * region into the record's tightly packed bytes.
 */
#include "tests/support/SamplePictures.h"

#include <array>
#include <stdexcept>

#include "image/shapes/RoundRect.h"
#include "image/shapes/Shapes.h"
#include "image/text/TextRasterizer.h"
#include "tests/support/IarPictureFile.h"
#include "tests/support/IarWriter.h"
#include "tests/support/TransitionPictures.h"

namespace velmarin::test {
namespace {

using lumo::image::ColorARGB;
using lumo::image::ImageBARGB;

std::unique_ptr<ImageBARGB> blank(std::int32_t width, std::int32_t height) {
    return ImageBARGB::create(width, height, true);
}

// The array's size is fixed by the enum, so a list with more names than kSamplePictureCount does
// not compile.
const std::array<const char*, kSamplePictureCount> kNames{
    "sample-bg",      "sample-figure",  "sample-frame-0", "sample-frame-1",  "sample-frame-2",
    "sample-frame-3", "sample-frame-4", "sample-frame-5", "sample-frame-6",  "sample-frame-7",
    "sample-frame-8", "sample-waitmark", "sample-rule",    "sample-history-tip"};

}  // namespace

std::vector<std::uint8_t> packedImageRows(const lumo::image::Image& image, std::int32_t x0, std::int32_t y0,
                                          std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel) {
    const std::int32_t source = image.getBytesPerPixel();
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(width * height * bytesPerPixel));
    for (std::int32_t y = y0; y < y0 + height; ++y) {
        for (std::int32_t x = x0; x < x0 + width; ++x) {
            const std::uint8_t* p = image.getPixelAddress(x, y);
            // Pixel bytes past the image's own are written as 0. A 1-byte image asked for 3 bytes
            // a pixel gives p[0], 0, 0.
            for (std::int32_t b = 0; b < bytesPerPixel; ++b) out.push_back(b < source ? p[b] : 0);
        }
    }
    return out;
}

std::unique_ptr<ImageBARGB> drawSampleBackground() {
    auto image = blank(kSampleScreenWidth, kSampleScreenHeight);
    // Sky in bands darkening towards the top, a sun, two hills and the ground.
    constexpr std::int32_t bands = 16;
    // 16 bands of 20 rows cover rows 0 to 319. The hills and the ground are drawn over the lower
    // part.
    const std::int32_t band = 320 / bands;
    for (std::int32_t i = 0; i < bands; ++i) {
        const auto shade = static_cast<ColorARGB>(120 + i * 8);
        // Band 0 has shade 120, which gives red 60, green 100 and blue 240. Band 15 has shade 240,
        // which gives red 120 and green 220.
        image->fillRect(0, i * band, kSampleScreenWidth, band, 0xFF000000u | (shade / 2) << 16 | (shade - 20) << 8 | 0xF0);
    }
    lumo::image::fillCircle(*image, 500, 110, 48, 0xFFF8E070u);
    lumo::image::fillCircle(*image, 140, 420, 190, 0xFF3C8040u);
    lumo::image::fillCircle(*image, 470, 460, 220, 0xFF2E6A36u);
    // The ground comes last, so it covers the bottoms of the hill circles.
    image->fillRect(0, 400, kSampleScreenWidth, 80, 0xFF6A5030u);
    return image;
}

std::unique_ptr<ImageBARGB> drawSampleFigure() {
    auto image = blank(kSampleFigureWidth, kSampleFigureHeight);
    // Transparent around a standing figure: head, rounded body, arms and legs.
    lumo::image::fillRoundRectSmooth(*image, 40, 90, 80, 130, 24, 0xFFC04060u);   // body
    lumo::image::fillRoundRectSmooth(*image, 20, 100, 20, 90, 10, 0xFFE8C0A0u);   // arms
    lumo::image::fillRoundRectSmooth(*image, 120, 100, 20, 90, 10, 0xFFE8C0A0u);
    lumo::image::fillRoundRectSmooth(*image, 52, 216, 24, 100, 10, 0xFF403050u);  // legs
    lumo::image::fillRoundRectSmooth(*image, 84, 216, 24, 100, 10, 0xFF403050u);
    lumo::image::fillCircle(*image, 80, 52, 38, 0xFFE8C0A0u);                     // head
    // Each shape paints over the ones before. The hair circle covers part of the head, and the
    // face is drawn after it so skin shows again over the hair's lower part.
    lumo::image::fillCircle(*image, 80, 40, 40, 0xFF503020u);                     // hair
    lumo::image::fillRoundRectSmooth(*image, 50, 48, 60, 40, 16, 0xFFE8C0A0u);    // face
    return image;
}

std::unique_ptr<ImageBARGB> drawSampleFrame() {
    constexpr std::int32_t size = 3 * kSampleFramePiece;
    auto image = blank(size, size);
    // A translucent dark inside under a light rounded border.
    lumo::image::fillRoundRectSmooth(*image, 0, 0, size, size, 12, 0xC0101830u);
    // All twelve entries hold the same colour, so the border has one colour all round.
    std::array<ColorARGB, 12> border{};
    border.fill(0xFFE0E8F8u);
    lumo::image::drawRoundRectBorder(*image, 0, 0, size, size, 12, 3, border.data());
    return image;
}

std::unique_ptr<ImageBARGB> drawSampleWaitMark() {
    auto image = blank(kSampleWaitMarkSize, kSampleWaitMarkSize);
    // A triangle pointing down, one row span at a time.
    for (std::int32_t row = 0; row < 7; ++row) {
        // Row 0 fills x 2 to 13 on y 4. Row 5 fills only x 7 and 8 on y 9. Each row is two pixels
        // narrower and one pixel lower than the one before.
        image->fillRect(2 + row, 4 + row, 12 - 2 * row, 1, 0xFFF8F0C0u);
    }
    return image;
}

std::shared_ptr<lumo::image::ImageBS> drawSampleRule() {
    return makeRuleImage(kSampleScreenWidth, kSampleScreenHeight);
}

std::unique_ptr<ImageBARGB> drawSampleHistoryTip() {
    auto image = blank(kSampleHistoryTipWidth, kSampleHistoryTipHeight);
    image->fillRect(0, 0, kSampleHistoryTipWidth, kSampleHistoryTipHeight, 0xFF805010u);
    image->fillRect(1, 1, kSampleHistoryTipWidth - 2, kSampleHistoryTipHeight - 2, 0xFFF8F0C0u);
    lumo::image::TextRasterizer text;
    if (!text.setFont(u"IPAPGothic", 14, 0, 400, false, false, false))
        throw std::runtime_error("the font IPAPGothic is missing");
    text.setColor(0xFF402008u);
    // The words centred on the plate, their line box inside its border.
    const lumo::Rect box = text.measureText(kSampleHistoryTipText, 0, 0);
    // The width leaves two pixels on each side and the height one on each, so the words stay
    // inside the one-pixel border.
    if (box.width > kSampleHistoryTipWidth - 4 || box.height > kSampleHistoryTipHeight - 2)
        throw std::runtime_error("the history button's tool tip is too small for its words");
    // Subtracting box.x and box.y removes the measured box's own offset. Example: a box 98 wide at
    // x 0 is drawn at x 7.
    text.drawText(*image, (kSampleHistoryTipWidth - box.width) / 2 - box.x,
                  (kSampleHistoryTipHeight - box.height) / 2 - box.y, kSampleHistoryTipText, 0, 0);
    return image;
}

std::vector<std::uint8_t> samplePictureArchive() {
    IarWriter iar;
    // One record of the region of the drawn image, 0x001C keeping blue, green
    // and red, 0x003C with alpha, 0x0002 the single 8-bit channel.
    const auto add = [&iar](const lumo::image::Image& image, std::uint16_t type, std::int32_t bytesPerPixel,
                            std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height) {
        iar.add(makeIarBitmap(type, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              static_cast<std::uint32_t>(bytesPerPixel),
                              packedImageRows(image, x0, y0, width, height, bytesPerPixel)));
    };
    // These calls make records 0, 1, 2 to 10, 11, 12 and 13, matching SamplePicture. Each drawn
    // image is a temporary that lives until its add call returns.
    add(*drawSampleBackground(), 0x001C, 3, 0, 0, kSampleScreenWidth, kSampleScreenHeight);
    add(*drawSampleFigure(), 0x003C, 4, 0, 0, kSampleFigureWidth, kSampleFigureHeight);
    const auto frame = drawSampleFrame();
    // The frame is drawn once and cut into pieces row by row. Piece 5 is column 2, row 1, so its
    // region starts at x 32, y 16.
    for (std::int32_t piece = 0; piece < 9; ++piece)
        add(*frame, 0x003C, 4, piece % 3 * kSampleFramePiece, piece / 3 * kSampleFramePiece, kSampleFramePiece,
            kSampleFramePiece);
    add(*drawSampleWaitMark(), 0x003C, 4, 0, 0, kSampleWaitMarkSize, kSampleWaitMarkSize);
    // The rule image is stored with one byte a pixel, its single channel.
    add(*drawSampleRule(), 0x0002, 1, 0, 0, kSampleScreenWidth, kSampleScreenHeight);
    add(*drawSampleHistoryTip(), 0x001C, 3, 0, 0, kSampleHistoryTipWidth, kSampleHistoryTipHeight);
    return iar.build();
}

void writeSamplePictures(const std::string& folder) { writeIarFile(folder, "sample.iar", samplePictureArchive()); }

// Names are paired with the records of sample.iar by position.
std::vector<ResourceDesc> samplePictureResources() { return iarPictureResources("sample.iar", kNames); }

}  // namespace velmarin::test
