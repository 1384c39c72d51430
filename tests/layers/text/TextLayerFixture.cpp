/*
 * Builds the shared text-layer fixture and the pixel helpers. The constructor sets up the
 * pictures, the scenario, the font table and the executor. argbPixels unpacks a bitmap, and
 * inkCount counts its non-transparent pixels.
 */
#include "tests/layers/text/TextLayerFixture.h"

#include "platform/core/MessageQueue.h"
#include "tests/layers/image/ImageLayerFixture.h"

namespace velmarin::test {

TextLayerTest::TextLayerTest(bool registerType)
    : type_(std::make_shared<tov::TextLayerType>(images_, cameras, fonts_)) {
    writeImagePictures(pictures_);
    openScenario(images_, pictures_, "pictures.sec5", imageScenario());
    fonts_->addEntry(u"main", u"Main", 0, u"IPAGothic");
    fonts_->addEntry(u"serif-id", u"Serif", 0, u"IPAMincho");
    // Left out for TextLayerTypeMissingTest, whose create must then fail.
    if (registerType) manager.registerLayerType(type_);
    addExecutor(&executor_);
    // Both areas are 640 x 480; the picture test's frame() indexes rows by that width.
    tree.screenArea()->setBounds(0, 0, 640, 480);
    tree.graphArea()->setBounds(0, 0, 640, 480);
}

// The layers go before the pictures' scenario they read.
TextLayerTest::~TextLayerTest() { manager.clear(); }

std::shared_ptr<tov::TextLayer> TextLayerTest::newLayer() {
    return std::dynamic_pointer_cast<tov::TextLayer>(type_->create());
}

std::shared_ptr<tov::TextLayer> TextLayerTest::shownLayer(const std::u16string& text, const lumo::Rect& rect) {
    std::shared_ptr<tov::TextLayer> layer = newLayer();
    layer->setText(text);
    layer->setTextRect(rect);
    layer->applyProperties();
    return layer;
}

tov::TextLayer* TextLayerTest::text(std::int32_t id) const {
    return dynamic_cast<tov::TextLayer*>(manager.findLayer(id).get());
}

std::vector<std::uint32_t> argbPixels(const lumo::image::Image* image) {
    std::vector<std::uint32_t> out;
    const auto* bitmap = dynamic_cast<const lumo::image::ImageBitmap*>(image);
    // Only 32-bit bitmaps are read; any other image, or null, gives an empty vector and so an
    // inkCount of 0.
    if (!bitmap || bitmap->getBytesPerPixel() != 4) return out;
    for (std::int32_t y = 0; y < bitmap->getHeight(); ++y) {
        for (std::int32_t x = 0; x < bitmap->getWidth(); ++x) {
            const std::uint8_t* p = bitmap->getPixelAddress(x, y);
            // Byte 0 becomes the low byte and byte 3 the alpha; widening p[3] before the shift
            // keeps its top bit out of a signed int.
            out.push_back(p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24));
        }
    }
    return out;
}

std::size_t inkCount(const lumo::image::Image* image) {
    std::size_t count = 0;
    for (const std::uint32_t pixel : argbPixels(image)) count += (pixel >> 24) != 0 ? 1 : 0;
    return count;
}

void pumpMessages() { lumo::core::MessagePump::getInstance()->process(); }

}  // namespace velmarin::test
