/*
 * Reads the counted names of the saved layer handlers, refusing any count above
 * kMaxSavedNameLength with a format exception before a character is read.
 */
#include "events/layerevent/SavedName.h"

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

std::string readSavedName(lumo::io::InputStream& in) {
    // The second argument is the least bytes each counted item takes, one per char here and two
    // per UTF-16 unit below, so a count the stream cannot hold is refused before allocation.
    const std::uint32_t length = readRecordCount(in, 1);
    if (length > kMaxSavedNameLength) lumo::io::throwIOFormatException();
    return lumo::io::readChars(in, length);
}

std::u16string readSavedWName(lumo::io::InputStream& in) {
    const std::uint32_t length = readRecordCount(in, 2);
    if (length > kMaxSavedNameLength) lumo::io::throwIOFormatException();
    return lumo::io::readWChars(in, length);
}

}  // namespace tov
