#include "layers/manager/LayerRecord.h"

#include <bit>

#include "platform/io/StreamReadWrite.h"

namespace tov {

std::string readLayerRecordString(lumo::io::InputStream& in) {
    return lumo::io::readString(in, kMaxLayerRecordString);
}

std::u16string readLayerRecordWString(lumo::io::InputStream& in) {
    return lumo::io::readWString(in, kMaxLayerRecordString);
}

double readLayerRecordDouble(lumo::io::InputStream& in) {
    return std::bit_cast<double>(lumo::io::readInt64(in));
}

void writeLayerRecordDouble(lumo::io::OutputStream& out, double value) {
    lumo::io::writeUInt64(out, std::bit_cast<std::uint64_t>(value));
}

}  // namespace tov
