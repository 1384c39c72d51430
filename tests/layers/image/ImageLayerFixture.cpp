/*
 * Builds the shared world the image-layer tests run in: a four-picture container written once into
 * the test folder, a scenario naming those pictures as resources, and an ImageLayerWorld that
 * holds the layer manager, its fixed screen and graph areas, the cameras and the image layer type.
 * ImageLayerTest's constructor first opens "game.sec5" through openScenario and then builds the
 * world over that reader, so every test starts with both ready. Frames are painted into a fresh
 * 640 × 480 screen of one colour and read back as packed pixels, so tests compare frames as plain
 * vectors.
 */
#include "tests/layers/image/ImageLayerFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/text/Utf8.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/SgfWriter.h"
#include "tests/support/TreePainting.h"

namespace velmarin::test {
namespace {

// Repeatable pixel bytes: the state starts from the seed and takes one linear congruential step
// per pixel, and byte b is taken from the state shifted right by 8 + 5 × b bits (8, 13, 18, 23).
// For 4-byte pixels the last byte is then overwritten with alpha: either i × 255 / count, so pixel
// 1200 of 2400 gets 127, or 255.
std::vector<std::uint8_t> pattern(std::uint32_t count, std::uint32_t bytes, std::uint32_t seed, bool gradedAlpha) {
    std::vector<std::uint8_t> out;
    std::uint32_t state = seed * 2654435761u + 7;
    for (std::uint32_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        for (std::uint32_t b = 0; b < bytes; ++b) out.push_back(static_cast<std::uint8_t>(state >> (8 + 5 * b)));
        if (bytes == 4) out.back() = gradedAlpha ? static_cast<std::uint8_t>(i * 255 / count) : 255;
    }
    return out;
}

}  // namespace

// Four resources in index order, each pointing at arc-index 0 to 3 of pics.sgf, which matches
// kRoom to kChara; renamedChara changes only the name of resource 3.
ScenarioBuilder imageScenario(bool renamedChara) {
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    const auto picture = [](const std::string& name, std::int32_t index) {
        return ResourceDesc{name, "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", index}}};
    };
    ScenarioBuilder builder;
    builder.codePages(65001, 65001, 1200)
        .resources({picture("room", 0), picture("girl", 1), picture("mask", 2),
                    picture(renamedChara ? "chara-renamed" : "chara", 3)});
    return builder;
}

void writeImagePictures(const TempDir& dir) {
    // An existing file ends the call, so the pictures are written once and shared by every
    // scenario file opened in the folder.
    if (std::filesystem::exists(dir.file("pics.sgf"))) return;
    SgfWriter sgf;
    sgf.add(makeSgfBitmap(2, 64, 48, 3, pattern(64 * 48, 3, 1, false)));
    sgf.add(makeSgfBitmap(6, 40, 60, 4, pattern(40 * 60, 4, 2, true)));
    sgf.add(makeSgfBitmap(2, 16, 16, 1, pattern(16 * 16, 1, 3, false)));
    // The chara picture gets offset (5, 2), which sourceBounds reports as a left-top of (-5, -2).
    SgfRecord chara = makeSgfBitmap(6, 30, 20, 4, pattern(30 * 20, 4, 4, false));
    chara.offsetX = 5;
    chara.offsetY = 2;
    sgf.add(chara);
    const std::vector<std::uint8_t> bytes = sgf.build();
    std::ofstream(dir.file("pics.sgf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void openScenario(tov::SecReader& reader, const TempDir& dir, const std::string& name, const ScenarioBuilder& builder) {
    writeImagePictures(dir);
    builder.writeTo(dir.file(name));
    ASSERT_TRUE(reader.open(lumo::text::utf8ToUtf16(dir.file(name))));
}

std::vector<std::uint32_t> rgbPixels(const lumo::image::ImageBRGB& image) {
    std::vector<std::uint32_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            const std::uint8_t* p = image.getPixelAddress(x, y);
            // Byte 0 goes to the lowest bits, so the blank screen's bytes 40, 90, 160 pack to
            // 0xA05A28.
            out.push_back(p[0] | (p[1] << 8) | (p[2] << 16));
        }
    }
    return out;
}

std::shared_ptr<lumo::image::ImageBRGB> blankScreen() {
    std::shared_ptr<lumo::image::ImageBRGB> screen(lumo::image::ImageBRGB::create(640, 480, 4, false));
    for (std::int32_t y = 0; y < 480; ++y) {
        for (std::int32_t x = 0; x < 640; ++x) {
            std::uint8_t* p = screen->getPixelAddress(x, y);
            p[0] = 40;
            p[1] = 90;
            p[2] = 160;
        }
    }
    return screen;
}

void paintTree(lumo::imagecompo::Component& root, const std::shared_ptr<lumo::image::ImageBRGB>& screen) {
    lumo::screen2d::Canvas canvas(screen);
    paintAreaOnTestThreads(root, canvas);
}

// cameras is declared before type, so it is already built when the type receives it; the areas get
// the screen's 640 × 480 bounds.
ImageLayerWorld::ImageLayerWorld(const tov::SecReader& reader)
    : type(std::make_shared<tov::ImageLayerType>(reader, cameras)) {
    cameras.reset();
    manager.registerLayerType(type);
    tree.screenArea()->setBounds(0, 0, 640, 480);
    tree.graphArea()->setBounds(0, 0, 640, 480);
}

// The manager is cleared in the destructor body, while tree and type, declared after it, still
// exist.
ImageLayerWorld::~ImageLayerWorld() { manager.clear(); }

std::shared_ptr<tov::ImageLayer> ImageLayerWorld::newLayer() {
    // The cast relies on the registered type creating ImageLayer objects.
    return std::static_pointer_cast<tov::ImageLayer>(type->create());
}

std::shared_ptr<tov::ImageLayer> ImageLayerWorld::addLayer(std::int32_t id,
                                                           const std::vector<std::pair<int, double>>& properties,
                                                           std::int32_t parentId) {
    std::shared_ptr<tov::ImageLayer> layer = newLayer();
    // All properties are set before a single update(), so they are applied together;
    // addLayerNoFlag must accept the id.
    for (const auto& [index, value] : properties) layer->setProperty(index, value);
    layer->update();
    EXPECT_TRUE(manager.addLayerNoFlag(id, layer));
    manager.attachToParentLayer(layer.get(), parentId);
    return layer;
}

std::vector<std::uint32_t> ImageLayerWorld::frame() {
    const std::shared_ptr<lumo::image::ImageBRGB> screen = blankScreen();
    paintTree(*tree.screenArea(), screen);
    return rgbPixels(*screen);
}

ImageLayerTest::ImageLayerTest() {
    openScenario(reader_, dir_, "game.sec5", imageScenario());
    world_ = std::make_unique<ImageLayerWorld>(reader_);
}

}  // namespace velmarin::test
