#include "scenario/exec/ContextHolder.h"

#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecFormat.h"

namespace tov {

void writeRecordTag(lumo::io::OutputStream& out, std::string_view fourChars) {
    lumo::io::writeUInt32(out, makeTag(fourChars));
}

bool readRecordTag(lumo::io::InputStream& in, std::string_view fourChars) {
    return lumo::io::readUInt32(in) == makeTag(fourChars);
}

}  // namespace tov
