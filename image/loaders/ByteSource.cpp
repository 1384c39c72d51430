/*
 * Implements a byte source over a file and one over a span, each turning every error into the
 * shared failure latch instead of passing it on. The file source catches the file layer's
 * IOException on reads, seeks and size queries. The span source checks each move against its
 * bounds and only moves forward.
 */
#include "image/loaders/ByteSource.h"

#include <cstring>
#include <limits>

#include "platform/io/IOException.h"

namespace lumo::image {

FileByteSource::FileByteSource(const std::u16string& path)
    : file_(path, io::kFileRead | io::kFileOpenExisting, io::kShareRead) {
    if (!file_.isOpen()) fail();
}

void FileByteSource::read(void* buffer, std::size_t n) {
    if (failed_) return;
    try {
        file_.read(buffer, n);
    } catch (const io::IOException&) {
        fail();
    }
}

void FileByteSource::skip(std::int64_t n) {
    if (failed_) return;
    if (n == std::numeric_limits<std::int64_t>::max()) {
        fail();
        return;
    }
    try {
        // Origin 1 is the relative move of skip; origin 0 in seekTo is the absolute one.
        file_.seek(n, 1);
    } catch (const io::IOException&) {
        fail();
    }
}

void FileByteSource::seekTo(std::uint64_t position) {
    if (failed_) return;
    // A position that does not fit a signed 64-bit offset fails rather than turning negative in
    // the cast.
    if (position > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        fail();
        return;
    }
    try {
        file_.seek(static_cast<std::int64_t>(position), 0);
    } catch (const io::IOException&) {
        fail();
    }
}

std::uint64_t FileByteSource::remaining() {
    if (failed_) return 0;
    try {
        const std::int64_t size = file_.size();
        const std::int64_t position = file_.tell();
        // A position past the end, which is reachable by seeking beyond it, counts as 0 bytes
        // left.
        return size > position ? static_cast<std::uint64_t>(size - position) : 0;
    } catch (const io::IOException&) {
        fail();
        return 0;
    }
}

void SpanByteSource::read(void* buffer, std::size_t n) {
    if (failed_) return;
    // The test subtracts position from size, which cannot wrap because position never exceeds
    // size, while position plus n could.
    if (n > bytes_.size() - position_) {
        fail();
        return;
    }
    // An empty span may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (n != 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
}

void SpanByteSource::skip(std::int64_t n) {
    if (failed_) return;
    if (n < 0 || static_cast<std::uint64_t>(n) > bytes_.size() - position_) {
        fail();
        return;
    }
    position_ += static_cast<std::size_t>(n);
}

void SpanByteSource::seekTo(std::uint64_t position) {
    if (failed_) return;
    if (position < position_ || position > bytes_.size()) {
        fail();
        return;
    }
    position_ = static_cast<std::size_t>(position);
}

}  // namespace lumo::image
