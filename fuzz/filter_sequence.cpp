// Fuzzes the saved filter sequence of a layer: slots, type names and
// properties with image resources by name. What reads is checked against the
// image-size limit frame by frame, saved, read and saved again, and must come
// back the same.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/Image.h"
#include "layers/filter/FilterSequence.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace {

// Writes through the reader so that image resources are stored by name, and returns the bytes as a
// vector that two saves can be compared with.
std::vector<std::uint8_t> save(const tov::imagefilter::FilterSequence& s, const tov::SecReader& reader) {
    lumo::io::ByteArrayOutputStream out;
    s.write(out, reader);
    return {out.data(), out.data() + out.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
    static const std::unique_ptr<tov::SecReader> reader = velmarin::test::scenarioInMemory(
        velmarin::test::ScenarioBuilder()
            .resources({{"blend", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 0}}},
                        {"mask", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 1}}}})
            .build());
    lumo::io::MemoryInputStream in(data, data + size);
    std::unique_ptr<tov::imagefilter::FilterSequence> sequence;
    try {
        // A sequence can be refused in two ways: by a thrown IOException or by a null result. Both
        // end the run without a check.
        sequence = tov::imagefilter::FilterSequence::read(in, *reader);
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    if (!sequence) return 0;
    // The size walk starts from a 64 by 48 frame at the origin.
    tov::imagefilter::FilterFrame frame{0, 0, 64, 48, {1, 1, 1, 1}};
    for (const auto& slot : sequence->slots()) {
        // Identity filters and filters that replace the image are skipped, and the frame passes
        // them unchanged.
        if (slot.filter->isIdentity() || slot.filter->replacesImage()) continue;
        // Each filter's output frame is the next one's input, so growth compounds: two filters
        // that each double the size take 64 by 48 to 256 by 192.
        frame = slot.filter->outputFrame(frame);
        // Every step is checked, not just the last, so an oversized frame between filters traps
        // too.
        if (!lumo::image::isImageSizeAllowed(frame.width, frame.height)) __builtin_trap();
    }
    const std::vector<std::uint8_t> first = save(*sequence, *reader);
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    // The first save is read back and saved again. A null result, or bytes unlike the first save,
    // traps.
    const auto again = tov::imagefilter::FilterSequence::read(back, *reader);
    if (!again || save(*again, *reader) != first) __builtin_trap();
    return 0;
}
