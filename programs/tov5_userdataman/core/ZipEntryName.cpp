/*
 * Converts file names to and from zip entry names. Writing uses the file-system encoding and
 * rejects bytes that are not valid UTF-8. Reading keeps a name only if it decodes exactly, is one
 * plain name, and fits the length limit both as stored and on the file system.
 */
#include "programs/tov5_userdataman/core/ZipEntryName.h"

#include "platform/text/TextEncoding.h"
#include "platform/text/Utf8.h"

namespace userdata {
namespace {

// Malformed UTF-8 turns into U+FFFD and so does not come back the same.
bool isUtf8(std::string_view bytes) { return lumo::text::utf16ToUtf8(lumo::text::utf8ToUtf16(bytes)) == bytes; }

}  // namespace

std::optional<std::string> zipEntryNameOf(std::u16string_view fileName) {
    // An empty encoding is refused as well as undecodable bytes.
    std::string bytes = lumo::text::encodeFileName(fileName);
    if (bytes.empty() || !isUtf8(bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::u16string> fileNameOfZipEntry(std::string_view stored, bool utf8) {
    // The stored length is checked before any decoding work is done.
    if (stored.empty() || stored.size() > kMaxEntryNameBytes) return std::nullopt;
    std::u16string name;
    if (utf8) {
        if (!isUtf8(stored)) return std::nullopt;
        name = lumo::text::utf8ToUtf16(stored);
    } else {
        name = lumo::text::stringToWString(stored, lumo::text::kCodePageAnsi);
        // The name is encoded back to the code page. Bytes that the code page maps lossily do not
        // match the stored bytes and are rejected.
        if (tov::toMultiByte(name, lumo::text::kCodePageAnsi) != stored) return std::nullopt;
    }
    // Dot names and any separator or NUL would let an entry leave its folder or name a different
    // file.
    if (name == u"." || name == u".." ||
        name.find_first_of(std::u16string_view(u"/\\\0", 3)) != std::u16string::npos)
        return std::nullopt;
    // The file-system form can be longer than the stored bytes, so the limit is applied again
    // here.
    if (lumo::text::encodeFileName(name).size() > kMaxEntryNameBytes) return std::nullopt;
    return name;
}

}  // namespace userdata
