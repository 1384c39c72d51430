// The SGF container reader on arbitrary bytes, in memory and as a file. The
// first byte chooses the image number; every pixel of an image that loads is
// read, so the sanitizers see any address outside its memory.

#include <cstdint>
#include <string>

#include "fuzz/ImageTouch.h"
#include "fuzz/InputFile.h"
#include "image/loaders/SgfLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint32_t number = data[0] % 8;
    velmarin::fuzz::touchImage(lumo::image::loadSgfFromMemory({data + 1, size - 1}, number).get());

    const std::u16string path = velmarin::fuzz::inputAsFile(data + 1, size - 1);
    if (!path.empty()) velmarin::fuzz::touchImage(lumo::image::loadSgf(path, number).get());
    return 0;
}
