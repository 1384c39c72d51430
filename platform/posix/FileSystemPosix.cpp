/*
 * Path and file helpers for POSIX, taking UTF-16 paths and encoding each one with
 * text::encodeFileName just before a system call. resolveByText makes a relative path absolute
 * against the working folder and folds "." and ".." as text, without asking the disk, so symbolic
 * links are never looked at. getFullPath, systemComplete and getFullPathDirectory build on it and
 * differ in how they report failure: an empty string or an exception. readFile and
 * writeFileAtomically wrap File and ReplacingFileOutputStream and turn their exceptions into
 * nullopt or false.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/text/Utf8.h"

namespace lumo::io::fs {
namespace {

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

bool validName(std::u16string_view path) { return !path.empty() && path.find(u'\0') == std::u16string_view::npos; }

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The working folder may be deeper than PATH_MAX; the buffer grows until it fits.
std::u16string currentDirectory() {
    // getcwd fails with ERANGE while the buffer is too small, so the size doubles from PATH_MAX
    // (4096 gives 8192, then 16384 and so on) up to 16 MiB. Any other error, or a folder deeper
    // than that, gives an empty string, which callers read as unknown.
    for (std::size_t size = PATH_MAX; size <= (std::size_t{1} << 24); size *= 2) {
        std::vector<char> buffer(size);
        if (getcwd(buffer.data(), buffer.size())) return text::decodeFileName(buffer.data());
        if (errno != ERANGE) return {};
    }
    return {};
}

// The absolute path with "." and ".." resolved by text, element by element, and
// "\" turned into "/"; a trailing separator stays. nullopt when path is empty,
// holds a NUL, or is relative while the working folder is unknown.
std::optional<std::u16string> resolveByText(std::u16string_view path) {
    if (!validName(path)) return std::nullopt;
    std::u16string absolute;
    // A leading "\" counts as absolute just as "/" does.
    if (!isSeparator(path.front())) {
        absolute = currentDirectory();
        if (absolute.empty()) return std::nullopt;
        absolute += u'/';
    }
    absolute += path;

    // "." goes, ".." drops the element before it.
    std::u16string full = u"/";
    std::size_t start = 0;
    while (start < absolute.size()) {
        std::size_t end = start;
        while (end < absolute.size() && !isSeparator(absolute[end])) ++end;
        const std::u16string_view element(absolute.data() + start, end - start);
        if (element == u"..") {
            // With full "/a/b/", rfind from size - 2 finds the slash at index 2 and the erase
            // leaves "/a/". At the root "/" nothing is erased, so "/.." stays "/".
            if (full.size() > 1) full.erase(full.rfind(u'/', full.size() - 2) + 1);
        } else if (!element.empty() && element != u".") {
            full += element;
            full += u'/';
        }
        // Runs of separators give empty elements, which the loop skips, so "a//b" folds to "a/b".
        start = end + 1;
    }
    // The trailing "/" that full always carries is kept only when the caller's own path ended in a
    // separator. For example, "x/.." in working folder "/w" gives "/w/" and then "/w", while the
    // root stays "/".
    if (full.size() > 1 && !isSeparator(path.back())) full.pop_back();
    return full;
}

}  // namespace

std::u16string getFullPath(std::u16string_view path) {
    std::optional<std::u16string> full = resolveByText(path);
    // Also empty when the encoded path plus its terminator would not fit in PATH_MAX bytes.
    if (!full || text::encodeFileName(*full).size() >= PATH_MAX) return {};
    return std::move(*full);
}

std::u16string systemComplete(std::u16string_view path) {
    std::optional<std::u16string> full = resolveByText(path);
    // The same failures as getFullPath, thrown instead, and with no length limit.
    if (!full) throw basic_filesystem_error();
    return std::move(*full);
}

std::u16string getFullPathDirectory(std::u16string_view path) {
    const std::u16string full = getFullPath(path);
    // Keeps the prefix of the full path that comes before index getFileNameStart.
    return full.substr(0, getFileNameStart(full));
}

std::u16string createSubdirectory(std::u16string_view parent, std::u16string_view name) {
    if (!validName(parent) || !validName(name)) return {};
    std::u16string path = removeTrailingSeparator(parent) + u'/';
    path += name;
    const std::string native = text::encodeFileName(path);
    // A folder that is already there counts as made. The 0777 mode is narrowed by the process
    // umask.
    if (isDirectory(native)) return path;
    if (mkdir(native.c_str(), 0777) == 0) return path;
    // Another process may have made it meanwhile.
    return errno == EEXIST && isDirectory(native) ? path : std::u16string();
}

bool remove(std::u16string_view path) {
    if (!validName(path)) return false;
    const std::string native = text::encodeFileName(path);
    struct stat st {};
    // lstat, so a symbolic link is itself unlinked rather than the folder it points to being
    // removed.
    if (lstat(native.c_str(), &st) != 0) return false;
    return (S_ISDIR(st.st_mode) ? rmdir(native.c_str()) : unlink(native.c_str())) == 0;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::u16string& path, std::uint64_t maxSize) {
    File file(path, kFileRead, kShareAuto);
    if (!file.isOpen()) return std::nullopt;
    try {
        const std::int64_t size = file.size();
        // A size above maxSize refuses the whole file rather than reading only part of it.
        if (size < 0 || static_cast<std::uint64_t>(size) > maxSize) return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        // A file that shrank meanwhile gives what is left; one that grew, its old size.
        bytes.resize(file.readUpTo(bytes.data(), bytes.size()));
        return bytes;
    } catch (const IOException&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool writeFileAtomically(const std::u16string& path, const void* data, std::size_t size) {
    ReplacingFileOutputStream out(path);
    if (!out.isOpen()) return false;
    try {
        // The stream's commit alone decides whether path is replaced; a failed write returns
        // before commit is called.
        out.write(data, size);
    } catch (const IOException&) {
        return false;
    }
    return out.commit();
}

}  // namespace lumo::io::fs
