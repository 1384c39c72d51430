/*
 * Test doubles for the context manager. ValueHolder saves and loads a tagged integer plus padding
 * and counts its reset, load and afterLoad calls. Each step has a public Fault field that makes it
 * refuse or throw before it does any work. FixedSummarizer returns a fixed name and whatever item
 * it was last given. Tests set the faults, values and counters directly, drive the manager, then
 * read them back.
 */
#pragma once
// Small holders and summarizers for the context manager's tests: a holder
// whose record is a tag and a value, one that fails on request in any way a
// holder can, and a summarizer that hands out a fixed item.

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/context/ContextSummarizer.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace velmarin::test {

// Record: "VALU", the value, then padding bytes of the value's low byte.
class ValueHolder : public tov::ContextHolder {
public:
    enum class Fault { None, ReturnFalse, IOError, OutOfMemory, Runtime };

    explicit ValueHolder(std::int32_t value = 0, std::size_t padding = 0) : value(value), padding(padding) {}

    // The count rises even when the fault refuses, so tests can see that a reset was attempted;
    // value becomes 0 only on success.
    bool reset() override {
        ++resets;
        if (!fail(resetFault)) return false;
        value = 0;
        return true;
    }
    // fail's result is ignored here, so ReturnFalse has no effect on a save; only the throwing
    // faults stop it, and they do so before any byte is written.
    void save(lumo::io::OutputStream& out) override {
        fail(saveFault);
        tov::writeRecordTag(out, "VALU");
        lumo::io::writeInt32(out, value);
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(padding));
        // Each padding byte is the value's low byte: value 0x42 with padding 3 writes 42 42 42.
        std::vector<std::uint8_t> bytes(padding, static_cast<std::uint8_t>(value));
        if (!bytes.empty()) out.write(bytes.data(), bytes.size());
    }
    bool load(lumo::io::InputStream& in) override {
        ++loads;
        if (!fail(loadFault)) return false;
        if (!tov::readRecordTag(in, "VALU")) return false;
        value = lumo::io::readInt32(in);
        padding = lumo::io::readUInt32(in);
        // The padding bytes are skipped unread, so any content loads.
        lumo::io::skipFully(in, static_cast<std::int64_t>(padding));
        return true;
    }
    bool afterLoad() override {
        ++afterLoads;
        return fail(afterLoadFault);
    }

    std::int32_t value;
    std::size_t padding;
    Fault resetFault = Fault::None;
    Fault saveFault = Fault::None;
    Fault loadFault = Fault::None;
    Fault afterLoadFault = Fault::None;
    int resets = 0;
    int loads = 0;
    int afterLoads = 0;

private:
    // Returns true to go on or false to refuse, or throws the exception kind the fault names.
    static bool fail(Fault fault) {
        switch (fault) {
            case Fault::None: return true;
            case Fault::ReturnFalse: return false;
            case Fault::IOError: throw lumo::io::IOFormatException();
            case Fault::OutOfMemory: throw std::bad_alloc();
            case Fault::Runtime: throw std::runtime_error("holder failed");
        }
        return true;
    }
};

class FixedSummarizer : public tov::ContextSummarizer {
public:
    FixedSummarizer(std::string name, std::shared_ptr<tov::ContextSummaryItem> item)
        : name_(std::move(name)), item_(std::move(item)) {}
    std::string getName() const override { return name_; }
    std::shared_ptr<tov::ContextSummaryItem> summarize() override { return item_; }
    void setItem(std::shared_ptr<tov::ContextSummaryItem> item) { item_ = std::move(item); }

private:
    std::string name_;
    std::shared_ptr<tov::ContextSummaryItem> item_;
};

}  // namespace velmarin::test
