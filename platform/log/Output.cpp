#include "platform/log/Output.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/MessageBox.h"
#include "platform/io/IOException.h"
#include "platform/text/Utf8.h"

namespace lumo::log {
namespace {

// The last entry of the log that standard error took; outputs called outside
// the log (number 0) always write.
std::uint64_t lastEntryOnStandardError = 0;

void writeEntryToStandardError(std::u16string_view stamp, std::u16string_view text) {
    const std::uint64_t entry = currentEntryNumber();
    if (entry != 0 && entry == lastEntryOnStandardError) return;
    lastEntryOnStandardError = entry;
    const std::string line = text::utf16ToUtf8(stamp) + " " + text::utf16ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void appendUtf16Le(std::string& out, std::u16string_view text) {
    for (char16_t unit : text) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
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
    std::string line;
    line.reserve(2 * (stamp.size() + text.size() + 3));
    appendUtf16Le(line, stamp);
    appendUtf16Le(line, u" ");
    appendUtf16Le(line, text);
    appendUtf16Le(line, u"\r\n");
    try {
        file_.write(line.data(), line.size());
        file_.sync();
    } catch (const io::IOException&) {
        // Nothing reports a failure to log.
    }
}

}  // namespace lumo::log
