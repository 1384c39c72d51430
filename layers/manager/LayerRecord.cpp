/*
 * Reads bounded record strings, and writes or reads a layer's properties as a tagged, versioned
 * run of raw doubles, so a layer's state goes out through getProperty and comes back through
 * setProperty.
 */
#include "layers/manager/LayerRecord.h"

#include <bit>

#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/animation/AnimationTargetElement.h"

namespace tov {

std::string readLayerRecordString(lumo::io::InputStream& in) {
    return lumo::io::readString(in, kMaxLayerRecordString);
}

std::u16string readLayerRecordWString(lumo::io::InputStream& in) {
    return lumo::io::readWString(in, kMaxLayerRecordString);
}

namespace {
constexpr std::uint32_t kPropertyRecordVersion = 0;
}

void writePropertyRecord(lumo::io::OutputStream& out, std::string_view tag, int count,
                         lumo::animation::AnimationTargetElement& layer) {
    writeRecordTag(out, tag);
    lumo::io::writeUInt32(out, kPropertyRecordVersion);
    // bit_cast passes the double's bits unchanged, so NaN and -0 come back as they were written.
    for (int index = 0; index < count; ++index)
        lumo::io::writeUInt64(out, std::bit_cast<std::uint64_t>(layer.getProperty(index)));
}

bool readPropertyRecord(lumo::io::InputStream& in, std::string_view tag, int count,
                        lumo::animation::AnimationTargetElement& layer) {
    if (!readRecordTag(in, tag) || lumo::io::readUInt32(in) != kPropertyRecordVersion) return false;
    // Written unsigned and read signed: both hold the same 64 bits, so bit_cast gives back the
    // same double.
    for (int index = 0; index < count; ++index)
        layer.setProperty(index, std::bit_cast<double>(lumo::io::readInt64(in)));
    return true;
}

}  // namespace tov
