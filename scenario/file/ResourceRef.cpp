/*
 * Stores a resource reference as its name and reads it back into an index in the current reader's
 * table. Read names are capped at 1 MiB.
 */
#include "scenario/file/ResourceRef.h"

#include <string>

#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

constexpr std::uint32_t kMaxResourceRefName = 1048576;

}  // namespace

void writeResourceRef(lumo::io::OutputStream& out, std::int32_t index, const SecReader& reader) {
    const std::string name = reader.getResourceName(index);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(name.size()));
    out.write(name.data(), name.size());
}

std::int32_t readResourceRef(lumo::io::InputStream& in, const SecReader& reader) {
    const std::string name = lumo::io::readString(in, kMaxResourceRefName);
    // This is also the round trip of an index that was out of range when written.
    if (name.empty()) return -1;
    const std::int32_t index = reader.findResourceIndex(name);
    if (index < 0) lumo::io::throwIOFormatException();
    return index;
}

}  // namespace tov
