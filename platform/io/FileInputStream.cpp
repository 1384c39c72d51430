/*
 * Serves reads from a 64 KiB read-ahead buffer over the embedded File, allocated on the first
 * refill, refilling it only when a small read finds it empty and sending large reads straight to
 * the file. The file's own position runs ahead of the stream's by buffered() bytes, so tell() and
 * a relative seek subtract that, and every seek drops the buffer.
 */
#include "platform/io/FileInputStream.h"

#include <algorithm>
#include <cstring>

#include "platform/io/IOException.h"

namespace lumo::io {

FileInputStream::FileInputStream(const std::u16string& path) : file_(path, kFileRead, kShareAuto) {}

std::size_t FileInputStream::read(void* buffer, std::size_t count) {
    if (!file_.isOpen()) throw IOException();
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Buffered bytes go out first: with 10 left and count 100, 10 are copied here and a refill
    // serves the other 90.
    std::size_t done = std::min(count, buffered());
    if (done > 0) std::memcpy(out, buffer_.get() + cursor_, done);
    cursor_ += done;
    if (done == count) return done;
    // Large reads go straight to the file; small ones refill the buffer.
    if (count - done >= kBufferSize) return done + file_.readUpTo(out + done, count - done);
    // Left uninitialised: every byte handed out is read from the file first.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    cursor_ = 0;
    limit_ = file_.readUpTo(buffer_.get(), kBufferSize);
    const std::size_t more = std::min(count - done, limit_);
    if (more > 0) std::memcpy(out + done, buffer_.get(), more);
    // Only the bytes this call asked for are handed out; the rest of the refill waits for later
    // calls.
    cursor_ = more;
    return done + more;
}

int FileInputStream::read() {
    std::uint8_t b;
    if (buffered() > 0) return buffer_[cursor_++];
    return read(&b, 1) == 1 ? b : -1;
}

std::int64_t FileInputStream::skip(std::int64_t n) {
    if (n < 4) return InputStream::skip(n);
    const std::int64_t size = this->size();
    const std::int64_t position = tell();
    if (position < 0) throw IOException();
    if (position >= size) return 0;
    n = std::min(n, size - position);
    seek(n, 1);
    return n;
}

void FileInputStream::close() {
    file_.close();
    buffer_.reset();
    dropBuffer();
}

std::int64_t FileInputStream::seek(std::int64_t offset, int origin) {
    if (!file_.isOpen()) throw IOException();
    // The file stands buffered() bytes past the stream, so the relative offset is counted back
    // before the buffer is dropped.
    if (origin == 1) offset -= static_cast<std::int64_t>(buffered());
    dropBuffer();
    return file_.seek(offset, origin);
}

std::int64_t FileInputStream::tell() { return file_.tell() - static_cast<std::int64_t>(buffered()); }

std::int64_t FileInputStream::size() { return file_.size(); }

}  // namespace lumo::io
