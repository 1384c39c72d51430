/*
 * Provides helpers for the filter tests. makeLayerPicture fills a new image with pseudo-random
 * pixels from a seed, so the same seed always gives the same picture, and sets the image's offset.
 * pixelsOf reads an image back row by row as 32-bit values. SetUp writes an archive holding two
 * bitmaps, writes a scenario whose two image resources point into it by index, and opens that
 * scenario with the reader.
 */
#include "tests/layers/filter/FilterFixture.h"

#include <cstring>
#include <fstream>

#include "platform/text/Utf8.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"

namespace velmarin::test {

std::shared_ptr<lumo::image::ImageBARGB> makeLayerPicture(std::int32_t w, std::int32_t h, std::int32_t ax,
                                                          std::int32_t ay, std::uint32_t seed, bool opaque) {
    std::shared_ptr<lumo::image::ImageBARGB> image = lumo::image::ImageBARGB::create(w, h, true);
    // The seed is mixed into the starting state, so nearby seeds still give different pictures.
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            std::uint32_t v = state >> 8;
            // The colour comes from bits of state >> 8. The top byte is 0xFF when opaque, and
            // otherwise comes from state >> 4.
            v = (v & 0xFFFFFFu) | (opaque ? 0xFF000000u : ((state >> 4) & 0xFF000000u));
            std::memcpy(image->getPixelAddress(x, y), &v, 4);
        }
    }
    image->setOffset(ax, ay);
    return image;
}

std::vector<std::uint32_t> pixelsOf(const lumo::image::Image& image) {
    std::vector<std::uint32_t> out;
    const std::int32_t bpp = image.getBytesPerPixel();
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            std::uint32_t v = 0;
            // Copies only the image's bytes per pixel into a zeroed word, so any remaining bytes
            // of a narrower pixel read as zero.
            std::memcpy(&v, image.getPixelAddress(x, y), static_cast<std::size_t>(bpp));
            out.push_back(v);
        }
    }
    return out;
}

void FilterScenarioTest::SetUp() {
    SgfWriter sgf;
    std::vector<std::uint8_t> argb;
    // 24 entries of four bytes each. The first byte steps by 10, and the last runs from 128
    // upward.
    for (std::uint32_t i = 0; i < 6 * 4; ++i) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(10 * i), 0x40, 0x80, static_cast<std::uint8_t>(128 + i)};
        argb.insert(argb.end(), b, b + 4);
    }
    SgfRecord blend = makeSgfBitmap(6, 6, 4, 4, argb);
    blend.offsetX = 2;
    blend.offsetY = 1;
    sgf.add(blend);
    std::vector<std::uint8_t> ramp;
    // 64 bytes rising by 4, from 0 to 252.
    for (std::uint32_t i = 0; i < 8 * 8; ++i) ramp.push_back(static_cast<std::uint8_t>(i * 4));
    sgf.add(makeSgfBitmap(2, 8, 8, 1, ramp));
    const std::vector<std::uint8_t> bytes = sgf.build();
    std::ofstream(dir_.file("pics.sgf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    ScenarioBuilder()
        .codePages(65001, 0, 0)
        .resources({
            {"blend", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 0}}},
            {"mask", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 1}}},
        })
        .writeTo(dir_.file("game.sec5"));
    // The reader takes its path in UTF-16, so the file name is converted first.
    ASSERT_TRUE(reader_.open(lumo::text::utf8ToUtf16(dir_.file("game.sec5"))));
}

}  // namespace velmarin::test
