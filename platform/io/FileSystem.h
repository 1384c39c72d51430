#pragma once
// Path text and folder operations of the engine, in lumo::io::fs.
//
// Paths are UTF-16; a system call sees them as UTF-8. When a path is split, "\"
// and "/" both separate (data written for other systems uses "\"); ":" is an
// ordinary character, there are no drive letters. Joins use "/". Only
// systemComplete throws; other failures give an empty path, false, -1 or nullopt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/DirectoryIterator.h"
#include "platform/io/FileSystemError.h"

namespace lumo::io::fs {

// Text only.

// Index of the last "\" or "/", -1 when there is none.
std::ptrdiff_t findLastSeparator(std::u16string_view path);
// The same as findLastSeparator: ":" delimits nothing here.
std::ptrdiff_t findLastPathDelimiter(std::u16string_view path);
// Where the file name begins: after the last separator; the length when the
// path is empty or ends in a separator (an empty name).
std::size_t getFileNameStart(std::u16string_view path);
std::u16string getFileName(std::u16string_view path);
// Everything before the file name, with its trailing separator.
std::u16string getDirectoryPart(std::u16string_view path);
// The last element; for a path ending in a separator, that separator.
std::size_t getLeafStart(std::u16string_view path);
std::u16string getLeaf(std::u16string_view path);
// Cuts the path at getLeafStart: "/a/b.sdt" becomes "/a/", "/a/" becomes "/a",
// "/" and a bare name become "".
void removeLeaf(std::u16string& path);
// The last character is a separator and follows a character other than ":" or
// "?", so a lone "/" or a root such as "C:\" keeps its separator.
bool hasTrailingSeparator(std::u16string_view path);
std::u16string removeTrailingSeparator(std::u16string_view path);
std::ptrdiff_t findLastDot(std::u16string_view path);
// Of the file name: from its last "." (included) to the end; empty for "", ".",
// ".." and names without a dot.
std::u16string getExtension(std::u16string_view path);
// Of the file name: the text before its last "."; the whole name for "", ".",
// ".." and names without a dot.
std::u16string getStem(std::u16string_view path);
// b when a is empty, a when b is empty, a + b when a ends in a separator, else a + "/" + b.
std::u16string joinPath(std::u16string_view a, std::u16string_view b);

// The file system.

// The absolute path with "\" turned into "/", "." and ".." resolved by text (the
// path need not exist) and a trailing separator kept; empty when the working
// folder is unknown or the result would not fit PATH_MAX.
std::u16string getFullPath(std::u16string_view path);
// The full path up to and including the separator before its file name.
std::u16string getFullPathDirectory(std::u16string_view path);
// parent (without a trailing separator) + "/" + name, created when it is not an
// existing folder. Empty when either is empty or the creation fails (also when a
// file of that name is in the way).
std::u16string createSubdirectory(std::u16string_view parent, std::u16string_view name);
// Removes an empty folder, or a file (a symbolic link itself, not its target).
bool remove(std::u16string_view path);

// The tests below follow symbolic links and never report why they failed; the
// caller decides what a false answer means.

// False only when the system says there is nothing at path (no such entry, a
// file where a folder was needed, a name too long or invalid); any other
// failure (no permission, a link loop, an I/O error) means something is there.
bool exists(std::u16string_view path);
bool isDirectory(std::u16string_view path);
// A plain file: not a folder, device, pipe or socket.
bool isRegularFile(std::u16string_view path);
// One level; false when path exists already (as anything) or its parent does not.
bool createDirectory(std::u16string_view path);
// Moves from to to, never replacing: false when to exists, also as a dangling
// link. Files and folders move where the file system renames without replacing
// in one step; elsewhere only files, by a second name and the removal of the first.
bool rename(std::u16string_view from, std::u16string_view to);
// Moves from onto to in one step, replacing a file there (never a folder),
// then flushes the folder of to: afterwards to is either what it was or the
// whole of from, also when the process dies on the way.
bool renameOver(std::u16string_view from, std::u16string_view to);
// A new file to with the content and permissions of the plain file from,
// flushed to the disk. False, and no file to left behind, when anything fails;
// an existing to is never touched.
bool copyFile(std::u16string_view from, std::u16string_view to);
// The size of a plain file that can be opened for reading; -1 otherwise.
std::int64_t fileSize(std::u16string_view path);
// The last time the plain file's content changed, in seconds since 1 January
// 1970 UTC; nullopt when it cannot be read.
std::optional<std::int64_t> lastWriteTime(std::u16string_view path);
// What tells one content of a plain file from another without reading it:
// a file replaced or rewritten gets another identity, size or time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// nullopt when path is not a plain file whose status can be read.
std::optional<FileStamp> fileStamp(std::u16string_view path);
// A new folder inside parent, readable only by the user, named prefix and six
// characters that make it unique; empty when none can be made.
std::u16string createUniqueFolder(std::u16string_view parent, std::u16string_view prefix);
// Waits until the entries of folder (names made, removed, renamed) are on the
// disk. False when that cannot be made sure of.
bool syncFolder(std::u16string_view folder);
// The entry itself is a symbolic link (whatever it points to).
bool isSymbolicLink(std::u16string_view path);
// The absolute form of path, resolved by text as getFullPath resolves it but of
// any length. Throws basic_filesystem_error when there is none (an empty path,
// a NUL in it, an unknown working folder).
std::u16string systemComplete(std::u16string_view path);

// Resolves a relative path taken from game data ("BG\Room01.IAR") inside base.
// Each element is taken as written when it exists, else the entry that matches
// it without regard to letter case (the smallest such name when several do).
// Only the last element may be a file. Absolute paths and ".." are refused, so
// the result never leaves base. nullopt when nothing matches.
std::optional<std::u16string> resolveDataPath(std::u16string_view base, std::u16string_view relative);
// The refusal rule of resolveDataPath alone: false for an empty or absolute
// path and for one with a ".." element, which could leave the base folder.
bool staysInsideBase(std::u16string_view relative);
// Whether name names one entry of a folder: not empty, not "." or "..", and
// without a separator or a NUL.
bool isSingleName(std::u16string_view name);

// The whole content of a file, for readers that parse many small values from a
// MemoryInputStream. nullopt when the file cannot be read or is larger than maxSize.
std::optional<std::vector<std::uint8_t>> readFile(const std::u16string& path, std::uint64_t maxSize);

// Replaces the file at path with the bytes through ReplacingFileOutputStream:
// either the whole new content is in place, flushed to the disk, or the old file
// is untouched. False on any failure.
bool writeFileAtomically(const std::u16string& path, const void* data, std::size_t size);

}  // namespace lumo::io::fs
