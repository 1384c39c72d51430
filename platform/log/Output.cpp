#include "platform/log/Output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/text/Utf8.h"

namespace lumo::log {
namespace {

// The last entry of the log that standard error took from this thread; outputs
// called outside the log (number 0) always write. Every output gets an entry
// on the thread that wrote it, so another thread's entries cannot come
// between.
thread_local std::uint64_t lastEntryOnStandardError = 0;

// One entry as a person reads it: a UTF-8 line of the stamp, a blank and the
// text. Lone surrogates (undecodable bytes of file names) show as U+FFFD.
std::string entryLine(std::u16string_view stamp, std::u16string_view text) {
    return text::utf16ToUtf8(stamp) + " " + text::utf16ToUtf8(text) + "\n";
}

void writeEntryToStandardError(std::u16string_view stamp, std::u16string_view text) {
    const std::uint64_t entry = currentEntryNumber();
    if (entry != 0 && entry == lastEntryOnStandardError) return;
    lastEntryOnStandardError = entry;
    const std::string line = entryLine(stamp, text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void OutputToMessageBox::write(std::u16string_view stamp, std::u16string_view text) {
    if (core::showMessageBox(u"Report", text)) return;
    writeEntryToStandardError(stamp, text);
}

void OutputToDebugString::write(std::u16string_view stamp, std::u16string_view text) {
    writeEntryToStandardError(stamp, text);
}

OutputToFile::OutputToFile(const std::u16string& path) {
    // Read access only to look at what the file holds already.
    constexpr std::uint32_t kFlags = io::kFileRead | io::kFileWrite | io::kFileOpenAlways | io::kFileAppend;
    file_.open(path, kFlags, io::kShareRead);
    if (!holdsUtf16Text()) return;
    std::u16string aside = path + u".old";
    if (!io::fs::renameOver(path, aside)) {
        // Never appended to: the entries go without it.
        file_.close();
        keptUtf16Text_ = true;
        return;
    }
    keptAsideAs_ = std::move(aside);
    file_.open(path, kFlags, io::kShareRead);
}

bool OutputToFile::holdsUtf16Text() {
    if (!file_.isOpen()) return false;
    // UTF-8 lines never hold a NUL: an entry ends at one.
    std::uint8_t head[64];
    try {
        file_.seek(0, 0);
        const std::size_t count = file_.readUpTo(head, sizeof head);
        file_.seek(0, 2);
        return std::find(head, head + count, 0) != head + count;
    } catch (const io::IOException&) {
        return false;
    }
}

void OutputToFile::write(std::u16string_view stamp, std::u16string_view text) {
    if (!file_.isOpen()) return;
    // One write per entry, so a line is never interleaved or half there.
    const std::string line = entryLine(stamp, text);
    try {
        file_.write(line.data(), line.size());
        file_.sync();
    } catch (const io::IOException&) {
        // Nothing reports a failure to log.
    }
}

}  // namespace lumo::log
