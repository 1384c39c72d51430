#pragma once
// Builds the pixel blocks of the run-coded image formats: one int32 offset per
// row from the start of the block, then per row a uint16 run count and the runs.

#include <cstdint>
#include <vector>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {

// A run of the 24-bit run format: transparent pixels to skip, then opaque
// pixels (3 bytes each, blue, green, red).
struct CrgbRun {
    std::uint16_t transparent = 0;
    std::vector<std::uint8_t> pixels;
};

// A run of the flagged format: transparent (no bytes), opaque (3 bytes a
// pixel) or alpha (4 bytes a pixel, blended by their alpha).
struct CargbRun {
    enum Kind { Transparent, Opaque, Alpha } kind = Transparent;
    std::uint16_t count = 0;  // below 2^14
    std::vector<std::uint8_t> pixels;
};

namespace run_coded_detail {
template <class Row, class WriteRun>
std::vector<std::uint8_t> write(const std::vector<Row>& rows, WriteRun writeRun) {
    ByteWriter body;
    std::vector<std::uint32_t> offsets;
    const std::uint32_t tableSize = static_cast<std::uint32_t>(rows.size() * 4);
    for (const auto& row : rows) {
        offsets.push_back(tableSize + static_cast<std::uint32_t>(body.size()));
        body.u16(static_cast<std::uint16_t>(row.size()));
        for (const auto& run : row) writeRun(body, run);
    }
    ByteWriter out;
    for (std::uint32_t o : offsets) out.u32(o);
    out.bytes(body.data().data(), body.size());
    return out.take();
}
}  // namespace run_coded_detail

inline std::vector<std::uint8_t> writeRunCodedCrgb(const std::vector<std::vector<CrgbRun>>& rows) {
    return run_coded_detail::write(rows, [](ByteWriter& w, const CrgbRun& run) {
        w.u16(run.transparent).u16(static_cast<std::uint16_t>(run.pixels.size() / 3));
        w.bytes(run.pixels.data(), run.pixels.size());
    });
}

inline std::vector<std::uint8_t> writeRunCodedCargb(const std::vector<std::vector<CargbRun>>& rows) {
    return run_coded_detail::write(rows, [](ByteWriter& w, const CargbRun& run) {
        std::uint16_t code = run.count & 0x3FFF;
        if (run.kind != CargbRun::Transparent) code |= 0x8000;
        if (run.kind == CargbRun::Alpha) code |= 0x4000;
        w.u16(code);
        w.bytes(run.pixels.data(), run.pixels.size());
    });
}

}  // namespace velmarin::test
