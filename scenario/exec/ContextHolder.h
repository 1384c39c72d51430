#pragma once
// An object whose state is saved with a game or with the persistent system
// data. The context manager calls the holders of one context in the order
// they were registered: reset alone for a new game; save alone for a save;
// reset, load and afterLoad, each for every holder, for a load.

#include <cstdint>
#include <string_view>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

class ContextHolder {
public:
    virtual ~ContextHolder() = default;

    // Back to the state of a new game (or of new persistent data).
    virtual bool reset() = 0;
    // Appends the holder's record; lumo::io::IOException fails the whole save.
    virtual void save(lumo::io::OutputStream& out) = 0;
    // Reads the holder's record at the stream's position. False (a foreign
    // tag) or lumo::io::IOException fails the whole load and stops it.
    virtual bool load(lumo::io::InputStream& in) = 0;
    // After every holder has loaded: work that needs the others' state.
    virtual bool afterLoad() { return true; }
};

// A record's leading tag: four ASCII characters as a little-endian uint32.
void writeRecordTag(lumo::io::OutputStream& out, std::string_view fourChars);
// Reads four bytes (fewer throw lumo::io::IOFormatException) and tells
// whether they are the tag.
bool readRecordTag(lumo::io::InputStream& in, std::string_view fourChars);
// Reads a record's int32 count of entries that take at least leastEntryBytes
// each. A negative count, or one the bytes left in a memory stream cannot
// hold, is damage: lumo::io::IOFormatException before any entry is read.
std::uint32_t readRecordCount(lumo::io::InputStream& in, std::uint64_t leastEntryBytes);

}  // namespace tov
