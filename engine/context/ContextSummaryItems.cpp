/*
 * Writes and reads the plain item kinds. Each Type is a function-local static handed out by
 * instance(). Strings are written with writeWCString and read back unit by unit up to the 0 unit.
 * The int and date readers take their fixed four and eight bytes and do not use bytesLeft.
 */
#include "engine/context/ContextSummaryItems.h"

#include <limits>

#include "platform/io/StreamReadWrite.h"

namespace tov {

void ContextSummaryString::write(lumo::io::OutputStream& out) const {
    lumo::io::writeWCString(out, value_);
}

std::int32_t ContextSummaryString::getSize() const {
    // Two bytes per unit plus the terminator: "abc" gives 8.
    const std::size_t size = 2 * (value_.size() + 1);
    return size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(size);
}

const ContextSummaryString::Type& ContextSummaryString::Type::instance() {
    static const Type type;
    return type;
}

std::shared_ptr<ContextSummaryItem> ContextSummaryString::Type::read(lumo::io::InputStream& in,
                                                                     std::uint64_t bytesLeft) const {
    // The text grows only with units that are there: at most bytesLeft / 2.
    std::u16string text;
    // units counts the two-byte units the stream can still give, the terminator included. Running
    // out before a 0 unit means the text is cut short. Example: bytesLeft 5 allows 2 units, one
    // text unit and the terminator.
    for (std::uint64_t units = bytesLeft / 2;; --units) {
        if (units == 0) lumo::io::throwIOFormatException();
        const char16_t unit = lumo::io::readUInt16(in);
        // The 0 unit ends the text and is not kept.
        if (unit == 0) break;
        text.push_back(unit);
    }
    return std::make_shared<ContextSummaryString>(std::move(text));
}

void ContextSummaryInt::write(lumo::io::OutputStream& out) const { lumo::io::writeInt32(out, value_); }

const ContextSummaryInt::Type& ContextSummaryInt::Type::instance() {
    static const Type type;
    return type;
}

std::shared_ptr<ContextSummaryItem> ContextSummaryInt::Type::read(lumo::io::InputStream& in, std::uint64_t) const {
    return std::make_shared<ContextSummaryInt>(lumo::io::readInt32(in));
}

void ContextSummaryDate::write(lumo::io::OutputStream& out) const { lumo::io::writeInt64(out, value_.seconds); }

const ContextSummaryDate::Type& ContextSummaryDate::Type::instance() {
    static const Type type;
    return type;
}

std::shared_ptr<ContextSummaryItem> ContextSummaryDate::Type::read(lumo::io::InputStream& in, std::uint64_t) const {
    // The stored seconds become the TimeStamp unchanged.
    return std::make_shared<ContextSummaryDate>(lumo::util::TimeStamp{lumo::io::readInt64(in)});
}

}  // namespace tov
