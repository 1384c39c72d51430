// Runs one filter of the image library on a binary PPM (P6, maxval 255) and
// writes the result as a PPM, for the cross-checks against other libraries.
//
//   filter_dump blur <radius> <in.ppm> <out.ppm>   box blur, divisor = box area
//   filter_dump half <in.ppm> <out.ppm>            area average onto half the size

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "image/filters/AreaAverage.h"
#include "image/filters/BoxBlur.h"

namespace {

// Holds a whole image in memory as rows of three-byte pixels with no padding; readPpm and writePpm
// swap the first and third byte of each pixel on the way in and out, so the filters see blue first
// while the files stay RGB.
struct Picture {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> bgr;  // rows packed, blue first
};

// Returns false for a file that can't be read, a header other than P6 with maxval 255, a side
// outside 1..16384 or a pixel block shorter than width x height x 3 bytes; p may already hold the
// new size when it fails.
bool readPpm(const char* path, Picture& p) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> p.width >> p.height >> maxval;
    // Skips the one whitespace byte after maxval, so the read below starts at the first pixel byte
    // and not at the newline.
    in.get();
    if (!in || magic != "P6" || maxval != 255 || p.width <= 0 || p.height <= 0 || p.width > 16384 || p.height > 16384)
        return false;
    // Width is widened to size_t before the multiply, so the largest accepted size, 16384 x 16384
    // x 3 bytes, is computed without int overflow.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!in) return false;
    p.bgr.resize(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        p.bgr[i] = rgb[i + 2];
        p.bgr[i + 1] = rgb[i + 1];
        p.bgr[i + 2] = rgb[i];
    }
    return true;
}

// Writes the header and then each pixel back in RGB order; the result reflects the stream state
// after the last write, so an output file that can't be opened also yields false.
bool writePpm(const char* path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (std::size_t i = 0; i < p.bgr.size(); i += 3) {
        const char rgb[3] = {static_cast<char>(p.bgr[i + 2]), static_cast<char>(p.bgr[i + 1]),
                             static_cast<char>(p.bgr[i])};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumo::image;
    const std::string mode = argc > 1 ? argv[1] : "";
    Picture in, out;
    if (mode == "blur" && argc == 5 && readPpm(argv[3], in)) {
        // atoi gives 0 for a radius that isn't a number, so such input blurs with radius 0 and a 1
        // x 1 box.
        const std::int32_t r = std::atoi(argv[2]);
        out = Picture{in.width, in.height, std::vector<std::uint8_t>(in.bgr.size())};
        // Destination buffer and bytes per row come first, then the source; the last value is the
        // box area, e.g. radius 2 gives 5 x 5 = 25.
        const BoxBlurArgs args{out.bgr.data(),
                               out.width * 3,
                               0,
                               0,
                               out.width,
                               out.height,
                               in.bgr.data(),
                               in.width * 3,
                               0,
                               0,
                               in.width,
                               in.height,
                               0,
                               0,
                               r,
                               r,
                               (2 * r + 1) * (2 * r + 1)};
        boxBlur(SampleFormat::Rgb, SampleFormat::Rgb, args);
        return writePpm(argv[4], out) ? 0 : 1;
    }
    if (mode == "half" && argc == 4 && readPpm(argv[2], in)) {
        // The halving rounds down, so a 101 x 75 input yields a 50 x 37 output.
        out = Picture{in.width / 2, in.height / 2, {}};
        out.bgr.resize(static_cast<std::size_t>(out.width) * out.height * 3);
        const StretchArgs args{
            out.bgr.data(), out.width * 3, 0, 0, out.width, out.height, in.bgr.data(), in.width * 3, 0, 0,
            in.width,       in.height,     0, 0, 0,         0};
        copyStretchedRgbRgb(args, 255);
        return writePpm(argv[3], out) ? 0 : 1;
    }
    // A bad input file also falls through to here, so exit code 2 covers both wrong arguments and
    // unreadable input, while 1 means the output couldn't be written.
    std::cerr << "usage: filter_dump blur <radius> <in.ppm> <out.ppm> | half <in.ppm> <out.ppm>\n";
    return 2;
}
