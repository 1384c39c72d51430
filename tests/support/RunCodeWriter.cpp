/*
 * Turns pixel runs into the byte blocks of two run-coded image formats. writeRows writes the frame
 * both formats share, and a per-format callback writes each run. The encode functions split packed
 * pixels into runs, one row at a time, and pass them to the matching writer.
 */
#include "tests/support/RunCodeWriter.h"

#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

// The row table, then the rows one after another behind it.
template <class Run, class WriteRun>
std::vector<std::uint8_t> writeRows(const std::vector<std::vector<Run>>& rows, WriteRun writeRun) {
    ByteWriter body;
    std::vector<std::uint32_t> offsets;
    // Offsets count from the start of the returned block, so each one skips the table. Example:
    // two rows, the first holding one 24-bit run of one pixel (2 + 2 + 2 + 3 = 9 bytes), give
    // offsets 8 and 17.
    const auto tableSize = static_cast<std::uint32_t>(rows.size() * 4);
    for (const auto& row : rows) {
        offsets.push_back(tableSize + static_cast<std::uint32_t>(body.size()));
        body.u16(static_cast<std::uint16_t>(row.size()));
        for (const Run& run : row) writeRun(body, run);
    }
    ByteWriter out;
    for (std::uint32_t o : offsets) out.u32(o);
    out.bytes(body.data());
    return out.take();
}

}  // namespace

std::vector<std::uint8_t> writeRunCodedCrgb(const std::vector<std::vector<CrgbRun>>& rows) {
    return writeRows(rows, [](ByteWriter& w, const CrgbRun& run) {
        w.u16(run.transparent).u16(static_cast<std::uint16_t>(run.pixels.size() / 3));
        w.bytes(run.pixels);
    });
}

std::vector<std::uint8_t> writeRunCodedCargb(const std::vector<std::vector<CargbRun>>& rows) {
    return writeRows(rows, [](ByteWriter& w, const CargbRun& run) {
        // The low 14 bits hold the count. Bit 15 marks a run that carries pixel bytes, and bit 14
        // marks one with alpha. Five alpha pixels give 0xC005, five opaque 0x8005 and five
        // transparent 0x0005.
        std::uint16_t code = run.count & 0x3FFF;
        if (run.kind != CargbRun::Transparent) code |= 0x8000;
        if (run.kind == CargbRun::Alpha) code |= 0x4000;
        w.u16(code);
        w.bytes(run.pixels);
    });
}

std::vector<std::uint8_t> encodeRunCodesRgb(std::uint32_t width, std::uint32_t height,
                                            const std::vector<std::uint8_t>& pixels,
                                            const std::vector<std::uint8_t>& opaque) {
    std::vector<std::vector<CrgbRun>> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::size_t first = std::size_t{y} * width;
        for (std::uint32_t x = 0; x < width;) {
            CrgbRun run;
            // Each run is skipped pixels, then opaque ones. Flags 0,0,1,1,0,1 give the runs (2,
            // two pixels) and (1, one pixel). A row that ends in skipped pixels ends with a run
            // that has no pixels.
            for (; x < width && !opaque[first + x]; ++x) ++run.transparent;
            for (; x < width && opaque[first + x]; ++x) {
                const std::uint8_t* p = pixels.data() + 3 * (first + x);
                run.pixels.insert(run.pixels.end(), p, p + 3);
            }
            rows[y].push_back(std::move(run));
        }
    }
    return writeRunCodedCrgb(rows);
}

std::vector<std::uint8_t> encodeRunCodesArgb(std::uint32_t width, std::uint32_t height,
                                             const std::vector<std::uint8_t>& pixels) {
    const auto kindOf = [](std::uint8_t alpha) {
        return alpha == 0 ? CargbRun::Transparent : alpha == 255 ? CargbRun::Opaque : CargbRun::Alpha;
    };
    std::vector<std::vector<CargbRun>> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + 4 * (std::size_t{y} * width);
        for (std::uint32_t x = 0; x < width;) {
            CargbRun run;
            run.kind = kindOf(row[4 * x + 3]);
            // A run ends at a change of kind or at 0x3FFF pixels, so its count fits the 14 bits
            // the writer keeps. Opaque runs take the first three bytes of each pixel.
            for (; x < width && run.count < 0x3FFF && kindOf(row[4 * x + 3]) == run.kind; ++x, ++run.count) {
                const std::uint8_t* p = row + 4 * x;
                if (run.kind != CargbRun::Transparent)
                    run.pixels.insert(run.pixels.end(), p, p + (run.kind == CargbRun::Alpha ? 4 : 3));
            }
            rows[y].push_back(std::move(run));
        }
    }
    return writeRunCodedCargb(rows);
}

}  // namespace velmarin::test
