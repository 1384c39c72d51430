#include "layers/manager/LayerRecord.h"

#include "platform/io/StreamReadWrite.h"

namespace tov {

std::string readLayerRecordString(lumo::io::InputStream& in) {
    return lumo::io::readString(in, kMaxLayerRecordString);
}

std::u16string readLayerRecordWString(lumo::io::InputStream& in) {
    return lumo::io::readWString(in, kMaxLayerRecordString);
}

}  // namespace tov
