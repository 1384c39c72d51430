// Draws the lines read from standard input and prints the pixels each one set,
// for line_reference.py. Input, one line per record:
//   clipX clipY clipW clipH offsetX offsetY x0 y0 x1 y1 add
// on a 48 x 40 24-bit image. Output, one line per record: the raw positions
// "x,y" that changed, in row-major order, separated by spaces.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "image/ImageBRGB.h"
#include "image/shapes/LineDrawing.h"

int main() {
    using namespace lumo::image;
    constexpr std::int32_t kWidth = 48, kHeight = 40;
    auto image = ImageBRGB::create(kWidth, kHeight, 4, false);
    std::ios::sync_with_stdio(false);
    std::int64_t v[11];
    std::string out;
    while (std::cin >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8] >> v[9] >> v[10]) {
        const auto i32 = [](std::int64_t x) { return static_cast<std::int32_t>(x); };
        image->setClipRect(lumo::Rect{i32(v[0]), i32(v[1]), i32(v[2]), i32(v[3])});
        image->setOffset(i32(v[4]), i32(v[5]));
        if (v[10] != 0) {
            drawLineAdd(*image, i32(v[6]), i32(v[7]), i32(v[8]), i32(v[9]), 0x80FFFFFFu);
        } else {
            drawLine(*image, i32(v[6]), i32(v[7]), i32(v[8]), i32(v[9]), 0xFFFFFFFFu);
        }
        out.clear();
        for (std::int32_t y = 0; y < kHeight; ++y) {
            std::uint8_t* p = image->getPixelAddress(0, y);
            for (std::int32_t x = 0; x < kWidth; ++x, p += 3) {
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                if (!out.empty()) out += ' ';
                out += std::to_string(x) + ',' + std::to_string(y);
                std::memset(p, 0, 3);
            }
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}
