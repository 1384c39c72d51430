#include "save/features/FeatureIdSet.h"

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {
namespace {

// Takes n bytes off the budget, refusing what the data cannot hold.
void consume(std::uint64_t& bytesLeft, std::uint64_t n) {
    if (n > bytesLeft) lumo::io::throwIOFormatException();
    if (bytesLeft != kUnknownBytesLeft) bytesLeft -= n;
}

}  // namespace

void writeFeatureIdSet(lumo::io::OutputStream& out, const FeatureIdSet& ids) {
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(ids.size()));
    for (const std::u16string& id : ids) lumo::io::writeWString(out, id);
}

std::int32_t featureIdSetSize(const FeatureIdSet& ids) {
    std::uint64_t size = 4;
    for (const std::u16string& id : ids) size += 4 + 2 * static_cast<std::uint64_t>(id.size());
    return size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(size);
}

FeatureIdSet readFeatureIdSet(lumo::io::InputStream& in, std::uint64_t bytesLeft) {
    consume(bytesLeft, 4);
    const std::uint32_t count = lumo::io::readUInt32(in);
    // Every id takes at least its length field.
    if (bytesLeft != kUnknownBytesLeft && count > bytesLeft / 4) lumo::io::throwIOFormatException();
    FeatureIdSet ids;
    for (std::uint32_t i = 0; i < count; ++i) {
        consume(bytesLeft, 4);
        const std::uint32_t length = lumo::io::readUInt32(in);
        if (length > kMaxFeatureIdUnits) lumo::io::throwIOFormatException();
        consume(bytesLeft, 2 * static_cast<std::uint64_t>(length));
        // Read in pieces: memory grows with the units that are there.
        ids.insert(lumo::io::readWChars(in, length));
    }
    return ids;
}

}  // namespace tov
