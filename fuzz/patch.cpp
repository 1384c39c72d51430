// The patch reader on arbitrary bytes. An even first byte: the rest is a
// difference record applied to a fixed base body. An odd one: the rest is split
// in two, a base file's chunks and a patch's chunks, read until "ENDS".

#include <cstdint>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/file/PatchChunkReader.h"
#include "scenario/file/PatchDifference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::vector<std::uint8_t> rest(data + 1, data + size);
    try {
        if (data[0] % 2 == 0) {
            static const std::vector<std::uint8_t> base{10, 20, 30, 40, 50, 60, 70, 80};
            tov::applyDifferenceRecord(rest, base);
        } else {
            const std::size_t half = rest.size() / 2;
            lumo::io::MemoryInputStream base(rest.data(), rest.data() + half);
            lumo::io::MemoryInputStream patch(rest.data() + half, rest.data() + rest.size());
            tov::readPatchBaseName(patch);
            for (;;) {
                tov::PatchChunk chunk = tov::readPatchChunk(base, patch);
                if (chunk.isEnd()) break;
                tov::rebuildPatchedBody(std::move(chunk));
            }
        }
    } catch (const lumo::io::IOException&) {
    }
    return 0;
}
