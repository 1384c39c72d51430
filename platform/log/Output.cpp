#include "platform/log/Output.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/MessageBox.h"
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

OutputToFile::OutputToFile(const std::u16string& path)
    : file_(path, io::kFileWrite | io::kFileOpenAlways | io::kFileAppend, io::kShareRead) {}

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
