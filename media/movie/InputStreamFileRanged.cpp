/*
 * Serves a byte range of a file as an InputStream by handing the opened file to an OggFileRange,
 * together with the range's start and length. Either constructor leaves the range closed when the
 * file does not open, the range is invalid, or the file throws an IOException. Every operation
 * then returns false. Reads turn an IOException into false, so the movie reader sees a failed
 * stream instead of an exception.
 */
#include "media/movie/InputStreamFileRanged.h"

#include <memory>

#include "platform/io/FileInputStream.h"
#include "platform/io/IOException.h"

namespace lumo::movie {

InputStreamFileRanged::InputStreamFileRanged(const std::u16string& path, std::int64_t begin, std::int64_t end) {
    if (begin < 0 || end < begin) return;
    try {
        auto file = std::make_unique<io::FileInputStream>(path);
        if (!file->isOpen() || file->size() < begin) return;
        range_.open(std::move(file), begin, end - begin);
    } catch (const io::IOException&) {
        range_.close();
    }
}

InputStreamFileRanged::InputStreamFileRanged(const std::u16string& path) {
    try {
        auto file = std::make_unique<io::FileInputStream>(path);
        if (!file->isOpen()) return;
        const std::int64_t size = file->size();
        range_.open(std::move(file), 0, size);
    } catch (const io::IOException&) {
        range_.close();
    }
}

bool InputStreamFileRanged::seek(std::int64_t position) { return range_.isOpen() && range_.seek(position, 0); }

bool InputStreamFileRanged::read(void* buffer, std::size_t count, std::size_t* delivered) {
    // delivered is zeroed first, so a closed stream or a failed read reports 0 bytes.
    if (delivered) *delivered = 0;
    if (!range_.isOpen()) return false;
    try {
        const std::size_t got = range_.read(buffer, count);
        if (delivered) *delivered = got;
        return true;
    } catch (const io::IOException&) {
        return false;
    }
}

bool InputStreamFileRanged::getSize(std::int64_t* size) {
    if (!range_.isOpen()) return false;
    *size = range_.size();
    return true;
}

}  // namespace lumo::movie
