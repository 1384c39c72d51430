/*
 * Presents a platform file as the archive code's input and output stream. Each platform
 * IOException is turned into a gar::IOException whose message names the failed operation.
 * openForReading sets readOnly_ while the file is open, and write refuses to write while it is
 * set. close clears both the file and the flag.
 */
#include "platform/archive/BinaryFileStreamLumo.h"

#include <limits>

#include "platform/archive/GarIOException.h"
#include "platform/io/IOException.h"

namespace gar {

namespace {

// Sizes of one call are held to 32 bits, as the format's readers always did.
bool sizeTooLarge(std::uint64_t size) { return (size >> 32) != 0 || size == 0xFFFFFFFFu; }

}  // namespace

bool BinaryFileStreamLumo::openForReading(const std::u16string& path) {
    file_.open(path, lumo::io::kFileRead, lumo::io::kShareAuto);
    // readOnly_ follows the outcome, so a failed open leaves the flag false.
    readOnly_ = file_.isOpen();
    return file_.isOpen();
}

void BinaryFileStreamLumo::close() {
    file_.close();
    readOnly_ = false;
}

void BinaryFileStreamLumo::seek(std::uint64_t position) {
    try {
        // A position above the int64 maximum would turn negative in the cast. Example: 2^63 is
        // rejected and reported the same way as a failing seek.
        if (position > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw lumo::io::IOException();
        file_.seek(static_cast<std::int64_t>(position), 0);
    } catch (const lumo::io::IOException&) {
        throw IOException("ファイルのシークに失敗しました。");
    }
}

void BinaryFileStreamLumo::read(void* buffer, std::uint64_t size) {
    // An oversized size is refused before the file is touched, so nothing is read into the buffer.
    if (sizeTooLarge(size)) throw IOException("読み取りサイズが大きすぎます。");
    try {
        file_.read(buffer, static_cast<std::size_t>(size));
    } catch (const lumo::io::IOException&) {
        throw IOException("ファイルの読み込みに失敗しました。");
    }
}

void BinaryFileStreamLumo::write(const void* buffer, std::uint64_t size) {
    if (sizeTooLarge(size)) throw IOException("書き込みサイズが大きすぎます。");
    try {
        // The read-only refusal is raised inside the try, so callers see the same write-failure
        // message as a platform error.
        if (readOnly_) throw lumo::io::IOException();
        file_.write(buffer, static_cast<std::size_t>(size));
    } catch (const lumo::io::IOException&) {
        throw IOException("ファイルの書き込みに失敗しました。");
    }
}

std::uint64_t BinaryFileStreamLumo::position() {
    try {
        // The signed position from tell is returned as unsigned.
        return static_cast<std::uint64_t>(file_.tell());
    } catch (const lumo::io::IOException&) {
        throw IOException("ファイルのシークに失敗しました。");
    }
}

std::uint64_t BinaryFileStreamLumo::size() {
    try {
        return static_cast<std::uint64_t>(file_.size());
    } catch (const lumo::io::IOException&) {
        throw IOException("ファイルの読み込みに失敗しました。");
    }
}

}  // namespace gar
