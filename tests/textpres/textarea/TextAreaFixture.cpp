/*
 * Builds the fixture's scenario on disk: thirteen frame pictures, each with a colour pattern of
 * its own, go into one SGF container. A scenario file names each picture as an image resource at
 * its arc index, and the reader opens that scenario before the first layer is made. The helpers
 * turn image pixels into packed words and compare an area's canvas with a golden picture. Fonts
 * come from a factory whose fonts all share the fake glyph state and the fixture's glyph cache, so
 * the layer has to be released before that cache is cleared.
 */
#include "tests/textpres/textarea/TextAreaFixture.h"

#include <fstream>

#include "image/cache/ImageResourceCache.h"
#include "platform/text/Utf8.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"

namespace velmarin::test {
namespace {

// One row of kPictures: the resource name, the picture's size, and an origin that the constructor
// negates into the record's offsets.
struct PictureInfo {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t x0;
    std::int32_t y0;
};

// Rows are indexed by the k constants of the header, so their order must match those constants.
constexpr PictureInfo kPictures[kPictureCount] = {
    {"lt", 16, 14, 0, 0},   {"ct", 8, 14, 0, 0},      {"rt", 12, 14, 0, 0}, {"lm", 16, 8, 0, 0},
    {"cm", 8, 8, 0, 0},     {"rm", 12, 8, 0, 0},      {"lb", 16, 10, 0, 0}, {"cb", 8, 10, 0, 0},
    {"rb", 12, 10, 0, 0},   {"single", 64, 32, 10, 20}, {"dot", 1, 14, 0, 0}, {"icon", 20, 24, -2, -4},
    {"white", 16, 16, 0, 0},
};

// Opaque pixels B, G, R, A with a pattern of its own per picture, so that a
// misplaced or mis-scaled cell shows.
std::vector<std::uint8_t> patternOf(std::int32_t index, std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // White skips the pattern, so every byte of every pixel is 255.
            if (index == kWhite) {
                out.insert(out.end(), {255, 255, 255, 255});
                continue;
            }
            // For picture 1 at (0, 0) this gives B 60, G 187, R 17; larger values wrap modulo 256
            // through the casts.
            out.push_back(static_cast<std::uint8_t>(40 + 20 * index + 9 * x));
            out.push_back(static_cast<std::uint8_t>(200 - 13 * index + 11 * y));
            out.push_back(static_cast<std::uint8_t>(17 * index + 5 * (x ^ y)));
            out.push_back(255);
        }
    }
    return out;
}

}  // namespace

void expectGoldenArea(const tov::textarealayer::TextAreaLayer& layer, const std::string& name) {
    ASSERT_NE(layer.canvas(), nullptr);
    const lumo::image::Image& canvas = *layer.canvas();
    std::vector<std::uint8_t> rgba;
    // Each 0xAARRGGBB word is unpacked into R, G, B, A bytes; a 24-bit canvas gives alpha 0 here,
    // because pixelsOf leaves its top byte clear.
    for (std::uint32_t v : pixelsOf(canvas))
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)});
    expectGoldenColor(std::string(VELMARIN_TEXTPRES_TEST_DATA) + "/" + name, canvas.getWidth(), canvas.getHeight(), 4,
                      rgba);
}

std::vector<std::uint32_t> pixelsOf(const lumo::image::Image& image) {
    std::vector<std::uint32_t> out;
    const std::int32_t bpp = image.getBytesPerPixel();
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            const std::uint8_t* p = image.getPixelAddress(x, y);
            // Pixels are stored B, G, R in memory, so the bytes {0x10, 0x20, 0x30} pack to
            // 0x302010.
            std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            if (bpp == 4) v |= static_cast<std::uint32_t>(p[3]) << 24;
            out.push_back(v);
        }
    }
    return out;
}

std::unique_ptr<lumo::image::ImageBARGB> canvas32(std::int32_t w, std::int32_t h, std::uint32_t argb) {
    std::unique_ptr<lumo::image::ImageBARGB> image = lumo::image::ImageBARGB::create(w, h, true);
    image->setRect(0, 0, w, h, argb);
    return image;
}

std::unique_ptr<lumo::image::ImageBRGB> canvas24(std::int32_t w, std::int32_t h) {
    return lumo::image::ImageBRGB::create(w, h, 4, false);
}

TextAreaTest::TextAreaTest() {
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    SgfWriter sgf;
    std::vector<ResourceDesc> resources;
    for (std::int32_t i = 0; i < kPictureCount; ++i) {
        const PictureInfo& info = kPictures[i];
        // The offsets are the negated origin: "single" at (10, 20) gets (-10, -20), and "icon" at
        // (-2, -4) gets (2, 4).
        SgfRecord record = makeSgfBitmap(6, info.width, info.height, 4, patternOf(i, info.width, info.height));
        record.offsetX = -info.x0;
        record.offsetY = -info.y0;
        sgf.add(record);
        // Every resource points at the same file and the arc index i picks its record, so the
        // order of sgf.add must follow i.
        resources.push_back(
            ResourceDesc{info.name, "image", "file-sgf", P{{"path", std::string("frame.sgf")}, {"arc-index", i}}});
    }
    const std::vector<std::uint8_t> bytes = sgf.build();
    std::ofstream(dir_.file("frame.sgf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ScenarioBuilder builder;
    builder.codePages(65001, 65001, 1200).resources(resources);
    builder.writeTo(dir_.file("game.sec5"));
    EXPECT_TRUE(reader_.open(lumo::text::utf8ToUtf16(dir_.file("game.sec5"))));
    // The layer is made only after the reader has opened the scenario, because newLayer passes
    // that reader to the layer.
    layer_ = newLayer();
}

TextAreaTest::~TextAreaTest() {
    // The layer is released first, so its fonts let go of their glyph records before the cache is
    // cleared.
    layer_.reset();
    // The glyph records die with the fonts that pin them.
    cache_->clear();
}

tov::textarealayer::FontFactory TextAreaTest::fonts() {
    // The cache is captured as a raw pointer, so no font made here may outlive the fixture; each
    // call builds a fresh backend over the one shared fake state.
    return [state = fontState_, cache = cache_.get()] {
        return std::make_unique<lumo::image::Font>(std::make_unique<lumo::image::test::FakeFontBackend>(state), *cache);
    };
}

std::shared_ptr<tov::textarealayer::TextAreaLayer> TextAreaTest::newLayer() {
    return tov::createImageBasedLayer<tov::textarealayer::TextAreaLayer>(reader_, nullptr, speed_, history_,
                                                                          fontNames_, fonts());
}

std::shared_ptr<lumo::image::Image> TextAreaTest::picture(std::int32_t index) const {
    return tov::getImageResource(index, &reader_);
}

}  // namespace velmarin::test
