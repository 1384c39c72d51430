#include "tests/support/RunCodeWriter.h"

#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

// Rows are encoded one after another behind the offset table.
template <typename EncodeRow>
std::vector<std::uint8_t> encodeRows(std::uint32_t height, EncodeRow encodeRow) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::uint32_t y = 0; y < height; ++y) rows.push_back(encodeRow(y));
    ByteWriter w;
    std::uint32_t offset = 4 * height;
    for (const auto& row : rows) {
        w.u32(offset);
        offset += static_cast<std::uint32_t>(row.size());
    }
    for (const auto& row : rows) w.bytes(row);
    return w.take();
}

}  // namespace

std::vector<std::uint8_t> encodeRunCodesRgb(std::uint32_t width, std::uint32_t height,
                                            const std::vector<std::uint8_t>& pixels,
                                            const std::vector<std::uint8_t>& opaque) {
    return encodeRows(height, [&](std::uint32_t y) {
        ByteWriter runs;
        std::uint16_t count = 0;
        std::uint32_t x = 0;
        while (x < width) {
            std::uint32_t skip = 0;
            while (x < width && !opaque[y * width + x]) ++skip, ++x;
            std::uint32_t n = 0;
            while (x + n < width && opaque[y * width + x + n]) ++n;
            if (skip == 0 && n == 0) break;
            runs.u16(static_cast<std::uint16_t>(skip)).u16(static_cast<std::uint16_t>(n));
            runs.bytes(pixels.data() + 3 * (std::size_t{y} * width + x), 3 * n);
            x += n;
            ++count;
        }
        ByteWriter row;
        row.u16(count).bytes(runs.data());
        return row.take();
    });
}

std::vector<std::uint8_t> encodeRunCodesArgb(std::uint32_t width, std::uint32_t height,
                                             const std::vector<std::uint8_t>& pixels) {
    return encodeRows(height, [&](std::uint32_t y) {
        auto kindOf = [&](std::uint32_t x) {
            const std::uint8_t a = pixels[4 * (std::size_t{y} * width + x) + 3];
            return a == 0 ? 0 : a == 255 ? 1 : 2;
        };
        ByteWriter runs;
        std::uint16_t count = 0;
        std::uint32_t x = 0;
        while (x < width) {
            const int kind = kindOf(x);
            std::uint32_t n = 0;
            while (x + n < width && n < 0x3FFF && kindOf(x + n) == kind) ++n;
            const std::uint16_t flags = kind == 0 ? 0 : kind == 1 ? 0x8000 : 0xC000;
            runs.u16(static_cast<std::uint16_t>(flags | n));
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint8_t* p = pixels.data() + 4 * (std::size_t{y} * width + x + i);
                runs.bytes(p, kind == 2 ? 4 : kind == 1 ? 3 : 0);
            }
            x += n;
            ++count;
        }
        ByteWriter row;
        row.u16(count).bytes(runs.data());
        return row.take();
    });
}

}  // namespace velmarin::test
