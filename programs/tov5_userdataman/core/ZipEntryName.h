#pragma once
// Names of the entries of a save-data zip. The back-up writes each file's own
// name in UTF-8 and says so (flag bit 11); a restore reads such names as
// UTF-8 and all others in the system's code page. A name read from a zip is
// used only when it is one plain file name that comes back byte for byte, so
// no entry ever lands outside the folder it is restored into, or under a name
// cut short.

#include <optional>
#include <string>
#include <string_view>

namespace userdata {

inline constexpr unsigned long kZipUtf8NameFlag = 1ul << 11;
// The longest name, in bytes, as stored and as the file system takes it.
inline constexpr std::size_t kMaxEntryNameBytes = 255;

// The stored form of a file's name; nullopt when the name is not UTF-8 text
// (bytes from the file system that do not decode).
std::optional<std::string> zipEntryNameOf(std::u16string_view fileName);

// The file name an entry's stored name gives; nullopt when it is empty, "."
// or "..", holds "/", "\" or NUL, is longer than kMaxEntryNameBytes (stored or
// on the file system), or does not decode exactly.
std::optional<std::u16string> fileNameOfZipEntry(std::string_view stored, bool utf8);

}  // namespace userdata
