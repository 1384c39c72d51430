#pragma once
// The engine's log: named outputs, each with a level. An entry at level n goes
// to every output whose level is n or higher, in registration order, the
// boxes last (see below). Built in: "MessageBox" (level 2) and "DebugString"
// (level 3); start-up adds "UserLog" (level 3) with openUserLogFile.
//
// Any thread may write entries and register outputs. An entry is handed to
// the outputs under one lock, so entries never mix and the outputs need no
// lock of their own; an output that shows a box (Output::waitsForPlayer) gets
// the entry after the others, once the lock is released, so that no thread
// waits for the player to close it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Output.h"
#include "platform/log/WideFormat.h"
#include "platform/util/TimeValues.h"

namespace lumo::log {

inline constexpr std::int32_t kLevelError = 2;
inline constexpr std::int32_t kLevelWarning = 3;
inline constexpr std::int32_t kLevelInformation = 4;

// An entry is formatted into this many UTF-16 units, its terminator included:
// a longer text is cut to 2,047 units.
inline constexpr std::size_t kEntryBufferSize = 2048;

struct OutputEntry {
    std::u16string name;
    std::shared_ptr<Output> output;
    std::int32_t level;
};

// The registry, with the built-in outputs registered on first use. Read and
// changed through it without the lock: only while no other thread logs.
std::vector<OutputEntry>& getOutputs();
// False, and nothing added, when the name is taken.
bool addOutput(std::u16string name, std::shared_ptr<Output> output, std::int32_t level);
// False when no output has that name.
bool setOutputLevel(std::u16string_view name, std::int32_t level);
// Opens (creating it when missing) the file for appending and registers it as
// "UserLog" at level 3, even when the file could not be opened; false when an
// output of that name exists already.
bool openUserLogFile(const std::u16string& path);
// The user log's name in the save folder, where the game and the save-data
// manager both open it.
inline constexpr char16_t kUserLogFileName[] = u"user.log";

// "YY-MM-DD hh:mm:ss" in local time; empty when the conversion fails.
std::u16string formatTimeStamp(util::TimeStamp time);

// Writes one entry: format with the wide printf conventions (WideFormat.h).
void writeEntry(std::int32_t level, const char16_t* format, std::span<const FormatArg> args);

template <class... Args>
void write(std::int32_t level, const char16_t* format, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg(args)...};
    writeEntry(level, format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// The value of "--log-level": an output name, a colon and a level from 1 to 6
// (read like atoi). Empty for a value without a colon or a level out of range.
struct LevelOption {
    std::u16string output;
    std::int32_t level;
};
std::optional<LevelOption> parseLevelOption(std::u16string_view value);

// Replaces the clock that stamps entries (tests); null restores the real one.
using WallClock = util::TimeStamp (*)();
void setWallClock(WallClock clock);
// The replacement in place; null while the real clock stamps entries.
WallClock getWallClock();

}  // namespace lumo::log
