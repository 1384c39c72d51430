/*
 * Reads and writes the framing pieces of saved records: four-character tags stored as uint32
 * values, and entry counts that are checked for damage before anything is sized by them.
 */
#include "scenario/exec/ContextHolder.h"

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecFormat.h"

namespace tov {

void writeRecordTag(lumo::io::OutputStream& out, std::string_view fourChars) {
    lumo::io::writeUInt32(out, makeTag(fourChars));
}

bool readRecordTag(lumo::io::InputStream& in, std::string_view fourChars) {
    return lumo::io::readUInt32(in) == makeTag(fourChars);
}

std::uint32_t readRecordCount(lumo::io::InputStream& in, std::uint64_t leastEntryBytes) {
    const std::int32_t count = lumo::io::readInt32(in);
    // A negative count is rejected before the cast to unsigned, which would turn -1 into
    // 4,294,967,295.
    if (count < 0) lumo::io::throwIOFormatException();
    // Other streams find their end as the entries are read.
    if (const auto* memory = dynamic_cast<const lumo::io::MemoryInputStream*>(&in);
        memory && static_cast<std::uint64_t>(count) * leastEntryBytes > memory->remaining())
        lumo::io::throwIOFormatException();
    // For example, 10 entries of at least 8 bytes each fail unless a memory stream still holds 80
    // bytes.
    return static_cast<std::uint32_t>(count);
}

}  // namespace tov
