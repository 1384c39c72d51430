#pragma once
// The sinks of the log: each registered output receives the entries whose
// level is at or below its own.

#include <cstdint>
#include <string_view>

#include "platform/io/File.h"

namespace lumo::log {

// The number of the log entry this thread is handing to the outputs (from
// 1); 0 outside the log's own writing.
std::uint64_t currentEntryNumber();

class Output {
public:
    virtual ~Output() = default;
    // stamp: the entry's local time ("YY-MM-DD hh:mm:ss", empty when unknown).
    // Called under the log's lock unless waitsForPlayer.
    virtual void write(std::u16string_view stamp, std::u16string_view text) = 0;
    // True for an output that may hold the writing thread until the player
    // answers: it is written last, outside the log's lock.
    virtual bool waitsForPlayer() const { return false; }
};

// A box captioned "Report" showing the text (not the stamp); where no display
// can show one, and on any thread but the main one, the entry goes to
// standard error as OutputToDebugString writes it.
class OutputToMessageBox : public Output {
public:
    void write(std::u16string_view stamp, std::u16string_view text) override;
    bool waitsForPlayer() const override { return true; }
};

// Standard error, one line per entry: stamp, blank, text. An entry of the log
// reaches standard error once, however many outputs write it there.
class OutputToDebugString : public Output {
public:
    void write(std::u16string_view stamp, std::u16string_view text) override;
};

// A log file for people to read: the entries are appended to it as lines
// of UTF-8 text, each line written as standard error gets it and flushed to
// the disk at once, so the log survives a crash. Each line goes to the end of
// the file in one write, so that two copies of the game sharing the log (one
// handing a save file to the other) never write over each other's lines. Only a plain file is
// written (see File::open). A file that could not be opened or written
// loses its entries silently. A file of UTF-16 text (NUL bytes near its
// start), which UTF-8 lines would turn into a mix no tool reads, is renamed
// to the path with ".old" appended (replacing an older one), and a new file
// is begun; where it cannot be renamed, it is left alone and takes nothing.
class OutputToFile : public Output {
public:
    explicit OutputToFile(const std::u16string& path);
    void write(std::u16string_view stamp, std::u16string_view text) override;
    bool isOpen() const { return file_.isOpen(); }
    bool refusedAsNotPlainFile() const { return file_.refusedAsNotPlainFile(); }
    // Where the UTF-16 text found at the path went; empty when none was.
    const std::u16string& keptAsideAs() const { return keptAsideAs_; }
    // UTF-16 text that could not be set aside: the file is left as it is and
    // takes nothing.
    bool keptUtf16Text() const { return keptUtf16Text_; }

private:
    bool holdsUtf16Text();

    io::File file_;
    std::u16string keptAsideAs_;
    bool keptUtf16Text_ = false;
};

}  // namespace lumo::log
