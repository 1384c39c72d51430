// The image archive reader on arbitrary bytes, in memory and as a file. The
// first byte chooses the image number; every pixel of an image that loads is
// read, so the sanitizers see any address outside its memory.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/ImageBitmap.h"
#include "image/loaders/IarLoader.h"
#include "platform/text/Utf8.h"

namespace {

void touch(const lumo::image::Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return;
    volatile std::uint8_t sink = 0;
    if (!image->isBitmap()) {
        for (std::size_t i = 0; i < image->getMemory().size(); ++i) sink = sink + image->getMemory().get()[i];
        return;
    }
    if (!static_cast<const lumo::image::ImageBitmap*>(image)->liesInMemory()) std::abort();
    const std::size_t row = static_cast<std::size_t>(image->getWidth()) * image->getBytesPerPixel();
    for (std::int32_t y = 0; y < image->getHeight(); ++y) {
        for (std::size_t i = 0; i < row; ++i) sink = sink + image->getPixelAddress(0, y)[i];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::int32_t number = data[0] % 8;
    touch(lumo::image::loadIarFromMemory({data + 1, size - 1}, number, true).get());

    static const std::string path = "/tmp/fuzz-iar-" + std::to_string(getpid()) + ".iar";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
        touch(lumo::image::loadIar(lumo::text::utf8ToUtf16(path), number, true).get());
        lumo::image::getIarImageCount(lumo::text::utf8ToUtf16(path));
        std::remove(path.c_str());
    }
    return 0;
}
