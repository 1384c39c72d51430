/*
 * Reads and looks up the entries of a save file's summary. readItem and skipItem each take an
 * item's 8-byte header (payload size, then tag) and check it against the bytes left. readItem
 * hands the payload to the reader the registry holds for the tag. skipItem, and readItem for a tag
 * with no reader, pass over the payload by its size field. Lookups scan the entries in order, so
 * with a duplicate key the first entry wins, and the typed finders return null for an item of
 * another kind.
 */
#include "engine/context/ContextSummary.h"

#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {
namespace {

// The payload size field and the tag field, four bytes each.
constexpr std::uint64_t kItemHeaderSize = 8;

void skipPayload(lumo::io::InputStream& in, std::uint32_t size, std::uint64_t bytesLeft) {
    // bytesLeft counts from the item header on, so the payload may take at most bytesLeft - 8;
    // both callers check bytesLeft >= 8 first, so the subtraction cannot wrap. Example: bytesLeft
    // 20 allows a size of up to 12.
    if (size > bytesLeft - kItemHeaderSize) lumo::io::throwIOFormatException();
    lumo::io::skipFully(in, size);
}

}  // namespace

std::shared_ptr<ContextSummaryItem> ContextSummary::find(std::string_view key) const {
    for (const Entry& entry : entries_)
        if (entry.first == key) return entry.second;
    return nullptr;
}

std::shared_ptr<ContextSummaryString> ContextSummary::findString(std::string_view key) const {
    return findAs<ContextSummaryString>(key);
}

std::shared_ptr<ContextSummaryDate> ContextSummary::findDate(std::string_view key) const {
    return findAs<ContextSummaryDate>(key);
}

std::shared_ptr<ContextSummaryInt> ContextSummary::findInt(std::string_view key) const {
    return findAs<ContextSummaryInt>(key);
}

std::shared_ptr<ContextSummaryImage> ContextSummary::findImage(std::string_view key) const {
    return findAs<ContextSummaryImage>(key);
}

std::string ContextSummary::keyAt(std::size_t index) const {
    return index < entries_.size() ? entries_[index].first : std::string();
}

std::shared_ptr<ContextSummaryItem> ContextSummary::itemAt(std::size_t index) const {
    return index < entries_.size() ? entries_[index].second : nullptr;
}

ContextSummary::TypeRegistry& ContextSummary::typeRegistry() {
    // A function-local static is built on first use, so it exists before any registerType call,
    // whatever order other statics are built in.
    static TypeRegistry registry;
    return registry;
}

void ContextSummary::registerType(const ContextSummaryItem::Type& type) {
    // Only the address is stored, so the type must live as long as the registry, as the static
    // instance() objects do.
    typeRegistry().emplace(type.getTypeTag(), &type);
}

std::shared_ptr<ContextSummaryItem> ContextSummary::readItem(lumo::io::InputStream& in, std::uint64_t bytesLeft) {
    if (bytesLeft < kItemHeaderSize) lumo::io::throwIOFormatException();
    const std::uint32_t size = lumo::io::readUInt32(in);
    const std::uint32_t tag = lumo::io::readUInt32(in);
    const auto found = typeRegistry().find(tag);
    if (found == typeRegistry().end()) {
        skipPayload(in, size, bytesLeft);
        return nullptr;
    }
    // The kind's reader gets the bytes left after the header and reads by its own rules; the size
    // field is not used on this path.
    return found->second->read(in, bytesLeft - kItemHeaderSize);
}

void ContextSummary::skipItem(lumo::io::InputStream& in, std::uint64_t bytesLeft) {
    if (bytesLeft < kItemHeaderSize) lumo::io::throwIOFormatException();
    const std::uint32_t size = lumo::io::readUInt32(in);
    // The tag is read only to move past it, since a skipped item is never looked up.
    lumo::io::readUInt32(in);
    skipPayload(in, size, bytesLeft);
}

}  // namespace tov
