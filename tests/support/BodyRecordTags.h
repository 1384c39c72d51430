#pragma once
// Lists the records of a game file's body in order, by the four bytes that
// begin each one (its tag). The file is read as the context manager reads
// it (the rich header when one is installed, the title, the version code,
// the summary, the body, plain or with the body key), by the engine's own
// reader. The body has no framing between records: where one ends only the
// holder that wrote it knows. So the holders given read the records one
// after the other, as a load does (reset, load, afterLoad), and each record
// is named by the tag it begins with; records without one (a flag, a count
// first) by their size.
//
// Header-only: it needs the context code, which only the suites above it link.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/context/GameContextFile.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/exec/ContextHolder.h"

namespace velmarin::test {

struct BodyRecordTags {
    // Per record: its tag, or, for a record that does not begin with four
    // printable ASCII characters (a flag, a count), "(untagged, N bytes)".
    std::vector<std::string> tags;
    // Where each record began in the body.
    std::vector<std::size_t> offsets;
    // Empty when the whole body was read; otherwise what went wrong.
    std::string failure;
    bool ok() const { return failure.empty(); }
};

// The layout the manager reads and writes its game files in.
inline tov::GameContextFormat gameFileFormat(tov::ContextManager& manager) {
    tov::GameContextFormat format;
    format.title = manager.getFileTitle();
    format.versionCode = manager.getVersionCode();
    format.keyByte = static_cast<std::uint8_t>(manager.getKey() & 0xFF);
    format.saveHistory = manager.getSaveHistoryInFile();
    format.header = manager.getFileHeader().get();
    format.manager = &manager;
    return format;
}

// The four characters at bytes when all are printable ASCII, else empty.
inline std::string recordTagAt(const std::uint8_t* bytes) {
    for (int i = 0; i < 4; ++i)
        if (bytes[i] < 0x20 || bytes[i] >= 0x7F) return {};
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

// The body of a game file as the manager would load it; null when the file
// is not one of its game files or is damaged before the end of its body.
inline tov::ContextBlock readGameFileBody(const std::vector<std::uint8_t>& file, const tov::GameContextFormat& format) {
    tov::ContextBlock body;
    lumo::io::MemoryInputStream in(file.data(), file.data() + file.size());
    tov::GameContextOutputs outputs;
    outputs.body = &body;
    if (!tov::readGameContext(in, file.size(), format, outputs)) return nullptr;
    return body;
}

// The holders' records in the body of the file, in order.
inline BodyRecordTags listBodyRecordTags(const std::vector<std::uint8_t>& file, const tov::GameContextFormat& format,
                                         const std::vector<tov::ContextHolder*>& holders) {
    BodyRecordTags result;
    const tov::ContextBlock body = readGameFileBody(file, format);
    if (!tov::hasBytes(body)) {
        result.failure = "the file has no readable body";
        return result;
    }
    if (!tov::ContextManager::resetHolders(holders)) {
        result.failure = "a holder refused to reset";
        return result;
    }
    const std::uint8_t* const begin = body->data();
    lumo::io::MemoryInputStream in(begin, begin + body->size());
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const std::size_t at = body->size() - in.remaining();
        std::string where = "record " + std::to_string(i + 1) + " at byte " + std::to_string(at);
        if (in.remaining() == 0) {
            result.failure = where + ": the body ends";
            return result;
        }
        const std::string tag = in.remaining() >= 4 ? recordTagAt(begin + at) : std::string();
        where += " (" + (tag.empty() ? std::string("untagged") : tag) + ")";
        try {
            if (!holders[i]->load(in)) {
                result.failure = where + ": refused by its holder";
                return result;
            }
        } catch (const lumo::io::IOException&) {
            result.failure = where + ": cut short or damaged";
            return result;
        }
        const std::size_t size = body->size() - in.remaining() - at;
        result.offsets.push_back(at);
        result.tags.push_back(size >= 4 && !tag.empty()
                                  ? tag
                                  : "(untagged, " + std::to_string(size) + (size == 1 ? " byte)" : " bytes)"));
    }
    if (in.remaining() != 0) {
        result.failure = std::to_string(in.remaining()) + " bytes after the last record";
        return result;
    }
    for (tov::ContextHolder* holder : holders) {
        if (!holder->afterLoad()) {
            result.failure = "a holder refused the loaded state";
            return result;
        }
    }
    return result;
}

}  // namespace velmarin::test
