#pragma once
// One typed value of a save file's summary (date, chapter, thumbnail, ...),
// and the reader of one item kind. The summary block stores each item as its
// payload size, its four-letter type tag and the payload; a reader reads the
// payload by the kind's own rules, never trusting the size field.

#include <cstdint>
#include <memory>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

class ContextSummaryItem {
public:
    virtual ~ContextSummaryItem() = default;

    // The four letters as a little-endian uint32 (bytes in file order are the letters).
    virtual std::uint32_t getTypeTag() const = 0;
    virtual void write(lumo::io::OutputStream& out) const = 0;
    // The number of bytes write() produces.
    virtual std::int32_t getSize() const = 0;

    // The reader of one kind, one instance per kind, entered in the summary's
    // type registry.
    class Type {
    public:
        virtual ~Type() = default;
        virtual std::uint32_t getTypeTag() const = 0;
        // bytesLeft is what the stream still holds: a payload that claims more
        // is refused before anything is allocated for it. Short or malformed
        // data throws lumo::io::IOFormatException.
        virtual std::shared_ptr<ContextSummaryItem> read(lumo::io::InputStream& in, std::uint64_t bytesLeft) const = 0;
    };
};

}  // namespace tov
