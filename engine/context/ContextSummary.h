#pragma once
// The summary of one save file as read back: (key, item) entries in file
// order. Readers find items by key; the screens take the concrete kind with
// findAs and treat a different kind as a missing item.
//
// The type registry maps a four-letter tag to the reader of its kind; a
// summarizer's constructor enters the reader of the kind it makes. Items of
// tags nobody entered are skipped when read.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/context/ContextSummaryItem.h"
#include "platform/io/InputStream.h"

namespace tov {

class ContextSummaryDate;
class ContextSummaryImage;
class ContextSummaryInt;
class ContextSummaryString;

class ContextSummary {
public:
    using Entry = std::pair<std::string, std::shared_ptr<ContextSummaryItem>>;

    void append(std::string key, std::shared_ptr<ContextSummaryItem> item) {
        entries_.emplace_back(std::move(key), std::move(item));
    }
    // The item of the first entry whose key is exactly key, or null.
    std::shared_ptr<ContextSummaryItem> find(std::string_view key) const;
    template <class Item>
    std::shared_ptr<Item> findAs(std::string_view key) const {
        return std::dynamic_pointer_cast<Item>(find(key));
    }
    // The item of the key when it is of that kind, else null.
    std::shared_ptr<ContextSummaryString> findString(std::string_view key) const;
    std::shared_ptr<ContextSummaryDate> findDate(std::string_view key) const;
    std::shared_ptr<ContextSummaryInt> findInt(std::string_view key) const;
    std::shared_ptr<ContextSummaryImage> findImage(std::string_view key) const;
    // Out of range: an empty key, a null item.
    std::string keyAt(std::size_t index) const;
    std::shared_ptr<ContextSummaryItem> itemAt(std::size_t index) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

    using TypeRegistry = std::map<std::uint32_t, const ContextSummaryItem::Type*>;
    static TypeRegistry& typeRegistry();
    // An entry already there for the tag is kept.
    static void registerType(const ContextSummaryItem::Type& type);

    // Payload size and tag, then the payload by its kind's reader; null (the
    // payload skipped) for a tag nobody registered. bytesLeft is what the
    // stream holds from here. Short data throws lumo::io::IOFormatException.
    static std::shared_ptr<ContextSummaryItem> readItem(lumo::io::InputStream& in, std::uint64_t bytesLeft);
    static void skipItem(lumo::io::InputStream& in, std::uint64_t bytesLeft);

private:
    std::vector<Entry> entries_;
};

}  // namespace tov
