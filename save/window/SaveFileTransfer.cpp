/*
 * Moves save files with one rename over the target. Copies them by streaming the source into a
 * replacing output stream, and that stream's commit decides the result. Both refuse empty or
 * identical paths and log a warning on failure.
 */
#include "save/window/SaveFileTransfer.h"

#include <cstdint>
#include <vector>

#include "platform/io/FileInputStream.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/log/Log.h"

namespace pwlsys {
namespace {

bool arePathsUsable(const std::u16string& source, const std::u16string& target) {
    // Only identical text is refused; two different spellings of the same file pass.
    return !source.empty() && !target.empty() && source != target;
}

bool copyContent(const std::u16string& source, const std::u16string& target) {
    // A folder at the target, or a source that is not a regular file, fails before anything is
    // opened.
    if (lumo::io::fs::isDirectory(target) || !lumo::io::fs::isRegularFile(source)) return false;
    lumo::io::FileInputStream in(source);
    if (!in.isOpen()) return false;
    lumo::io::ReplacingFileOutputStream out(target);
    if (!out.isOpen()) return false;
    // The copy goes in 64 KiB chunks until read returns 0.
    std::vector<std::uint8_t> buffer(std::size_t{64} * 1024);
    for (;;) {
        const std::size_t n = in.read(buffer.data(), buffer.size());
        if (n == 0) break;
        out.write(buffer.data(), n);
    }
    // Every early return above skips the commit, so no copy reaches the target.
    return out.commit();
}

}  // namespace

bool moveSaveFile(const std::u16string& source, const std::u16string& target) {
    if (!arePathsUsable(source, target)) return false;
    if (lumo::io::fs::renameOver(source, target)) return true;
    lumo::log::write(lumo::log::kLevelWarning, u"The save file %s could not be moved to %s.", source, target);
    return false;
}

bool copySaveFile(const std::u16string& source, const std::u16string& target) {
    if (!arePathsUsable(source, target)) return false;
    bool copied = false;
    try {
        copied = copyContent(source, target);
    } catch (const lumo::io::IOException&) {
        copied = false;
    }
    if (!copied)
        lumo::log::write(lumo::log::kLevelWarning, u"The save file %s could not be copied to %s.", source, target);
    return copied;
}

}  // namespace pwlsys
