// Runs the layers' cameras and filters for the cross-checks against
// independent models:
//
//   layer_dump camera <width> <height>             the default camera's view and
//                                                  view-projection, 32 float bit patterns
//   layer_dump blur <radius> <in.ppm> <out.ppm>    the box-blur filter (radius both
//                                                  ways, scale 100) over an opaque
//                                                  picture, cut back to its rectangle

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "image/ImageBARGB.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/filter/FilterFactory.h"
#include "layers/filter/FilterSequence.h"

namespace {

// Builds a manager for the given size and prints camera 0's view matrix and then its
// view-projection, one element per line in the order of m. Each element is printed as its raw
// 32-bit pattern in 8 hex digits, so a comparison sees exact bits with no decimal rounding.
int dumpCamera(std::int32_t width, std::int32_t height) {
    const tov::Camera3DManager manager(width, height);
    const auto camera = manager.getCamera(0);
    for (const tov::Matrix4f* m : {&camera->view, &camera->viewProjection}) {
        for (const float v : m->m) std::printf("%08x\n", std::bit_cast<std::uint32_t>(v));
    }
    return 0;
}

// Accepts only binary P6 with maxval 255, and returns nullptr on a bad header, a failed create or
// a short read. Each RGB sample triple is stored reversed: byte 0 gets blue, 1 green and 2 red,
// and byte 3 is set to 255 so the picture is opaque.
std::shared_ptr<lumo::image::ImageBARGB> readPpm(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Skips the one whitespace byte after maxval; without it that byte would be read as the first
    // red sample and every later sample would shift by one.
    in.get();
    if (!in || magic != "P6" || maxval != 255) return nullptr;
    std::shared_ptr<lumo::image::ImageBARGB> image = lumo::image::ImageBARGB::create(width, height, false);
    if (!image) return nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char rgb[3];
            in.read(rgb, 3);
            std::uint8_t* p = image->getPixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(rgb[2]);
            p[1] = static_cast<std::uint8_t>(rgb[1]);
            p[2] = static_cast<std::uint8_t>(rgb[0]);
            p[3] = 255;
        }
    }
    // A truncated file leaves the stream failed after read, so a partly filled picture is never
    // returned.
    return in ? image : nullptr;
}

int dumpBlur(std::int32_t radius, const char* inPath, const char* outPath) {
    const auto source = readPpm(inPath);
    if (!source) return 1;
    tov::imagefilter::FilterSequence sequence;
    sequence.insertFilter(1, 0, tov::imagefilter::createFilterByName("BOX_BLUR_FILTER", nullptr), 100);
    // The same radius goes to properties 100 and 101, the two directions of the blur.
    sequence.setProperty(100, radius);
    sequence.setProperty(101, radius);
    const auto out = sequence.apply(source);
    const std::int32_t w = source->getWidth(), h = source->getHeight();
    // out is read only after this render over the source's own rectangle, which keeps the written
    // picture at exactly w by h.
    sequence.render(lumo::Rect{0, 0, w, h});
    std::ofstream file(outPath, std::ios::binary);
    file << "P6\n" << w << " " << h << "\n255\n";
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            // The output's offsets are added so that source (x, y) is read from out at (x +
            // offsetX, y + offsetY); for example, with offsets of 3, source (0, 0) comes from out
            // (3, 3).
            const std::uint8_t* p = out->getPixelAddress(x + out->getOffsetX(), y + out->getOffsetY());
            // Undoes the byte reversal of readPpm, writing red, green and blue in file order.
            const char rgb[3] = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
            file.write(rgb, 3);
        }
    }
    return file ? 0 : 1;
}

}  // namespace

// Returns 2 for bad usage, 1 when reading or writing fails, and 0 otherwise; atoi turns a
// non-numeric size or radius into 0.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "camera" && argc == 4) return dumpCamera(std::atoi(argv[2]), std::atoi(argv[3]));
    if (mode == "blur" && argc == 5) return dumpBlur(std::atoi(argv[2]), argv[3], argv[4]);
    std::cerr << "usage: layer_dump camera <width> <height> | blur <radius> <in.ppm> <out.ppm>\n";
    return 2;
}
