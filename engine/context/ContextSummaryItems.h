/*
 * Declares the three plain summary item classes, each paired with a nested reader Type that
 * reports the same tag as its item. getSize for the int and the date is fixed at their payload
 * widths, while the string computes its size from its length. Payloads are written by the matching
 * write in the source file.
 */
#pragma once
// The plain summary item kinds: text ("Stri"), a 32-bit number ("Intg") and a
// time stamp ("Date").

#include <cstdint>
#include <memory>
#include <string>

#include "engine/context/ContextSummaryItem.h"
#include "platform/util/TimeValues.h"
#include "scenario/file/SecFormat.h"

namespace tov {

// The tags the items write are also the registry keys under which their readers are found.
inline constexpr std::uint32_t kSummaryTagString = makeTag("Stri");
inline constexpr std::uint32_t kSummaryTagInt = makeTag("Intg");
inline constexpr std::uint32_t kSummaryTagDate = makeTag("Date");

// UTF-16LE units and a terminating 0 unit.
class ContextSummaryString : public ContextSummaryItem {
public:
    // The value is held without its terminator; write adds the terminator.
    explicit ContextSummaryString(std::u16string value) : value_(std::move(value)) {}
    std::uint32_t getTypeTag() const override { return kSummaryTagString; }
    void write(lumo::io::OutputStream& out) const override;
    std::int32_t getSize() const override;
    const std::u16string& getValue() const { return value_; }

    // One reader per kind, reached through instance(). Its tag must equal the item's, or items
    // written with that tag would find no reader.
    class Type : public ContextSummaryItem::Type {
    public:
        static const Type& instance();
        std::uint32_t getTypeTag() const override { return kSummaryTagString; }
        std::shared_ptr<ContextSummaryItem> read(lumo::io::InputStream& in, std::uint64_t bytesLeft) const override;
    };

private:
    std::u16string value_;
};

class ContextSummaryInt : public ContextSummaryItem {
public:
    explicit ContextSummaryInt(std::int32_t value) : value_(value) {}
    std::uint32_t getTypeTag() const override { return kSummaryTagInt; }
    void write(lumo::io::OutputStream& out) const override;
    // Four bytes, the int32 that write produces.
    std::int32_t getSize() const override { return 4; }
    std::int32_t getValue() const { return value_; }

    class Type : public ContextSummaryItem::Type {
    public:
        static const Type& instance();
        std::uint32_t getTypeTag() const override { return kSummaryTagInt; }
        std::shared_ptr<ContextSummaryItem> read(lumo::io::InputStream& in, std::uint64_t bytesLeft) const override;
    };

private:
    std::int32_t value_;
};

// Seconds since 1970 as an int64, low half first.
class ContextSummaryDate : public ContextSummaryItem {
public:
    explicit ContextSummaryDate(lumo::util::TimeStamp value) : value_(value) {}
    std::uint32_t getTypeTag() const override { return kSummaryTagDate; }
    void write(lumo::io::OutputStream& out) const override;
    // Eight bytes, the int64 seconds field alone.
    std::int32_t getSize() const override { return 8; }
    lumo::util::TimeStamp getValue() const { return value_; }

    class Type : public ContextSummaryItem::Type {
    public:
        static const Type& instance();
        std::uint32_t getTypeTag() const override { return kSummaryTagDate; }
        std::shared_ptr<ContextSummaryItem> read(lumo::io::InputStream& in, std::uint64_t bytesLeft) const override;
    };

private:
    lumo::util::TimeStamp value_;
};

}  // namespace tov
