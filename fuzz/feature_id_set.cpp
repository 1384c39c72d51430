// Fuzzes the feature-id set: the first byte chooses the reader, 0 the "Feat"
// summary item (told how many bytes follow), 1 the game's record (not told).
// A set that reads is written and read again and must come back the same.

#include <cstdint>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "save/features/ContextSummaryFeatureIdSet.h"
#include "save/features/GameFeatureRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    lumo::io::MemoryInputStream in(data + 1, data + size);
    tov::FeatureIdSet ids;
    try {
        if (data[0] % 2 == 0) {
            const auto item = tov::ContextSummaryFeatureIdSet::Type::instance().read(in, size - 1);
            ids = static_cast<const tov::ContextSummaryFeatureIdSet&>(*item).getIds();
        } else {
            tov::GameFeatureRequest request(nullptr, nullptr);
            if (!request.load(in)) __builtin_trap();
            ids = request.getRequested();
        }
    } catch (const lumo::io::IOFormatException&) {
        return 0;
    }
    lumo::io::ByteArrayOutputStream out;
    tov::writeFeatureIdSet(out, ids);
    if (static_cast<std::size_t>(tov::featureIdSetSize(ids)) != out.size()) __builtin_trap();
    lumo::io::MemoryInputStream back(out.data(), out.data() + out.size());
    if (tov::readFeatureIdSet(back, out.size()) != ids || back.remaining() != 0) __builtin_trap();
    return 0;
}
