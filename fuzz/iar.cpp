// The image archive reader on arbitrary bytes, in memory and as a file. The
// first byte chooses the image number; every pixel of an image that loads is
// read, so the sanitizers see any address outside its memory.

#include <cstdint>
#include <string>

#include "fuzz/ImageTouch.h"
#include "fuzz/InputFile.h"
#include "image/loaders/IarLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::int32_t number = data[0] % 8;
    velmarin::fuzz::touchImage(lumo::image::loadIarFromMemory({data + 1, size - 1}, number, true).get());

    const std::u16string path = velmarin::fuzz::inputAsFile(data + 1, size - 1);
    if (!path.empty()) {
        velmarin::fuzz::touchImage(lumo::image::loadIar(path, number, true).get());
        lumo::image::getIarImageCount(path);
    }
    return 0;
}
