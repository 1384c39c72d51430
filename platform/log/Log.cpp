/*
 * Keeps the process-wide registry of named log outputs and hands each formatted entry to those
 * whose level admits it. writeEntry stamps and formats the text before taking registryLock, then
 * numbers the entry under the lock and writes it to each admitting output that does not wait for
 * the player. Outputs that wait are written after the lock is released. The thread-local entry
 * number, read through currentEntryNumber, lets outputs recognize the same entry reaching them
 * twice. It is saved and restored, so an entry logged from inside an output gets its own number.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "platform/text/TextEncoding.h"

namespace lumo::log {
namespace {

// Atomic, so a test can swap the clock while other threads log, without taking the registry lock.
std::atomic<WallClock> wallClock{nullptr};
std::uint64_t entryCount = 0;  // under registryLock
// Zero whenever this thread is not inside writeEntry; a nested entry replaces it only while that
// entry is written.
thread_local std::uint64_t entryBeingWritten = 0;

// Held while an entry goes to the outputs and while the registry changes.
// Recursive, as an output may log while it writes.
std::recursive_mutex& registryLock() {
    static std::recursive_mutex lock;
    return lock;
}

// File names keep undecodable bytes as lone surrogates; an entry shows them,
// like any unpaired surrogate, as U+FFFD.
void replaceLoneSurrogates(std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A valid pair counts as two units and is kept whole by stepping past its second unit. Any
        // surrogate reached otherwise stands alone.
        if (lumo::text::codePointUnits(text, i) == 2) {
            ++i;
        } else if (lumo::text::isSurrogate(text[i])) {
            text[i] = 0xFFFD;
        }
    }
}

void putTwoDigits(std::u16string& out, std::int32_t value) {
    // Only the last two digits show: 7 gives "07", and 123 would give "23".
    out.push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
    out.push_back(static_cast<char16_t>(u'0' + value % 10));
}

// atoi without its undefined overflow: a number too large to be a level
// saturates and so stays out of range.
std::int32_t parseLevel(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap at 2^40 keeps value * 10 inside int64 on every step, and 2^40 is already past
        // the int32 range. So "99999999999" clamps to INT32_MAX and stays out of range.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 40);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::vector<OutputEntry>& getOutputs() {
    // Built on the first call, which C++ makes thread-safe. The two built-in outputs exist before
    // any caller can add one.
    static std::vector<OutputEntry> outputs = {
        {u"MessageBox", std::make_shared<OutputToMessageBox>(), kLevelError},
        {u"DebugString", std::make_shared<OutputToDebugString>(), kLevelWarning},
    };
    return outputs;
}

bool addOutput(std::u16string name, std::shared_ptr<Output> output, std::int32_t level) {
    const std::lock_guard lock(registryLock());
    std::vector<OutputEntry>& outputs = getOutputs();
    for (const OutputEntry& e : outputs) {
        // Names are unique: the first output registered under a name keeps it.
        if (e.name == name) return false;
    }
    outputs.push_back({std::move(name), std::move(output), level});
    return true;
}

bool setOutputLevel(std::u16string_view name, std::int32_t level) {
    const std::lock_guard lock(registryLock());
    for (OutputEntry& e : getOutputs()) {
        if (e.name == name) {
            e.level = level;
            return true;
        }
    }
    return false;
}

bool openUserLogFile(const std::u16string& path) {
    {
        // Checked first, so an existing UserLog costs no file opening. The lock is dropped before
        // the file is opened, and addOutput checks the name again under the lock in case another
        // thread registered one in between.
        const std::lock_guard lock(registryLock());
        for (const OutputEntry& e : getOutputs()) {
            if (e.name == u"UserLog") return false;
        }
    }
    const auto file = std::make_shared<OutputToFile>(path);
    if (!addOutput(u"UserLog", file, kLevelWarning)) return false;
    // Said to the other outputs: the file takes nothing.
    if (file->refusedAsNotPlainFile())
        write(kLevelWarning, u"The log file %s is not a plain file; nothing is written to it.", path);
    if (file->keptUtf16Text())
        write(kLevelWarning, u"The log file %s holds UTF-16 text and cannot be renamed; nothing is written to it.",
              path);
    if (!file->keptAsideAs().empty())
        write(kLevelWarning, u"The log file %s held UTF-16 text; it was kept as %s.", path, file->keptAsideAs());
    return true;
}

std::u16string formatTimeStamp(util::TimeStamp time) {
    const util::LocalDateTime t = util::toLocalDateTime(time);
    // A negative weekday marks a failed conversion, which gives an empty stamp rather than a wrong
    // one.
    if (t.weekday < 0) return {};
    std::u16string out;
    // Reduced into 0..99 even for a negative year: -1 gives (-1 + 100) % 100 = 99.
    putTwoDigits(out, (t.year % 100 + 100) % 100);
    out.push_back(u'-');
    putTwoDigits(out, t.month);
    out.push_back(u'-');
    putTwoDigits(out, t.day);
    out.push_back(u' ');
    putTwoDigits(out, t.hour);
    out.push_back(u':');
    putTwoDigits(out, t.minute);
    out.push_back(u':');
    putTwoDigits(out, t.second);
    return out;
}

void writeEntry(std::int32_t level, const char16_t* format, std::span<const FormatArg> args) {
    const WallClock clock = wallClock.load();
    // Stamped and formatted before the lock, so formatting a long entry never holds up other
    // threads' entries. A null format counts as empty text.
    const std::u16string stamp = formatTimeStamp(clock ? clock() : util::getCurrentTime());
    std::u16string text = formatWide(format ? std::u16string_view(format) : std::u16string_view(), args,
                                     kEntryBufferSize - 1);
    // The outputs take terminated text, so a 0 written by %c ends it.
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    replaceLoneSurrogates(text);
    // Saved so that an entry written from inside an output puts this entry's number back when it
    // returns.
    const std::uint64_t outer = entryBeingWritten;
    std::vector<std::shared_ptr<Output>> waiting;
    {
        const std::lock_guard lock(registryLock());
        // A copy, so an output that registers another one does not pull the
        // vector from under this loop.
        const std::vector<OutputEntry> outputs = getOutputs();
        // Numbered under the lock, so the numbers rise in the order entries reach the outputs.
        entryBeingWritten = ++entryCount;
        for (const OutputEntry& e : outputs) {
            // An output takes entries at or below its level: an output at 3 gets levels 2 and 3
            // but not 4. An entry with no Output object is skipped.
            if (e.level < level || !e.output) continue;
            if (e.output->waitsForPlayer()) {
                waiting.push_back(e.output);
            } else {
                e.output->write(stamp, text);
            }
        }
    }
    // These outputs are still written under this entry's number. So a box that falls back to
    // standard error is recognized as the entry DebugString has already printed.
    for (const std::shared_ptr<Output>& output : waiting) output->write(stamp, text);
    entryBeingWritten = outer;
}

std::uint64_t currentEntryNumber() { return entryBeingWritten; }

std::optional<LevelOption> parseLevelOption(std::u16string_view value) {
    const std::size_t colon = value.find(u':');
    if (colon == std::u16string_view::npos) return std::nullopt;
    const std::u16string levelText(value.substr(colon + 1));
    // Only the text after the first colon is the level: "UserLog:4" gives the output UserLog at
    // level 4. The name before the colon may be empty.
    const std::int32_t level = parseLevel(text::wcstrToAnsi(levelText.c_str()));
    // Levels outside 1 to 6, including the saturated and negative results of parseLevel, reject
    // the whole option.
    if (level < 1 || level > 6) return std::nullopt;
    return LevelOption{std::u16string(value.substr(0, colon)), level};
}

void setWallClock(WallClock clock) { wallClock.store(clock); }

WallClock getWallClock() { return wallClock.load(); }

}  // namespace lumo::log
