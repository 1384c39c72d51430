#pragma once
// Generated source images, an image loader serving them by id, and the
// canvas readers of the shape and widget pictures.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/shapes/PixelAccess.h"
#include "tests/support/GoldenImage.h"
#include "toolkit/image/ImageLoader.h"

namespace velmarin::test {

// A solid image of the colour whose pixel (0, 0) is white, so every placed
// copy shows its corner.
inline std::shared_ptr<lumo::image::Image> markedImage(std::int32_t width, std::int32_t height,
                                                       lumo::image::ColorARGB color) {
    std::shared_ptr<lumo::image::ImageBARGB> image = lumo::image::ImageBARGB::create(width, height, true);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) lumo::image::setPixel(*image, x, y, color);
    if (width > 0 && height > 0) lumo::image::setPixel(*image, 0, 0, 0xFFFFFFFFu);
    return image;
}

class FakeImageLoader : public lumo::zaf::ImageLoader {
public:
    std::shared_ptr<lumo::image::Image> loadImage(std::int32_t id) override {
        ++loads;
        const auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }

    std::map<std::int32_t, std::shared_ptr<lumo::image::Image>> images;
    int loads = 0;
};

// Installs a fresh fake loader for the lifetime of the object.
struct InstalledLoader {
    InstalledLoader() : loader(std::make_shared<FakeImageLoader>()) { lumo::zaf::setImageLoader(loader); }
    ~InstalledLoader() { lumo::zaf::setImageLoader(nullptr); }
    InstalledLoader(const InstalledLoader&) = delete;
    InstalledLoader& operator=(const InstalledLoader&) = delete;

    std::shared_ptr<FakeImageLoader> loader;
};

// A black 24-bit canvas, the screen's format.
inline std::unique_ptr<lumo::image::ImageBRGB> blackCanvas(std::int32_t width, std::int32_t height) {
    return lumo::image::ImageBRGB::create(width, height, 4, false);
}

// Red, green, blue of every pixel, rows top-down.
inline std::vector<std::uint8_t> rgbOf(const lumo::image::ImageBitmap& image) {
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y)
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            const std::uint32_t rgb = lumo::image::getPixelRGB(image, x, y);
            out.push_back(static_cast<std::uint8_t>(rgb >> 16));
            out.push_back(static_cast<std::uint8_t>(rgb >> 8));
            out.push_back(static_cast<std::uint8_t>(rgb));
        }
    return out;
}

inline void expectGoldenCanvas(const std::string& name, const lumo::image::ImageBitmap& canvas) {
    expectGoldenColor(std::string(VELMARIN_TOOLKIT_TEST_DATA) + "/" + name,
                      static_cast<std::uint32_t>(canvas.getWidth()), static_cast<std::uint32_t>(canvas.getHeight()), 3,
                      rgbOf(canvas));
}

}  // namespace velmarin::test
