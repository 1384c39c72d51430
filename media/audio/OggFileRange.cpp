/*
 * Keeps a stream and a byte range. Range positions become file positions by adding start_ on each
 * move, and position_ is tracked from the bytes read rather than asked of the file.
 */
#include "media/audio/OggFileRange.h"

#include <algorithm>
#include <cstdio>

#include "platform/io/IOException.h"

namespace lumo::audio {

bool OggFileRange::open(std::unique_ptr<io::FileInputStream> stream, std::int64_t start, std::int64_t size) {
    // Closing first drops any earlier stream even when this open fails; a rejected stream is
    // destroyed with the argument.
    close();
    // The last test keeps start + size within int64.
    if (!stream || !stream->isOpen() || start < 0 || size < 0 || size > INT64_MAX - start) return false;
    try {
        if (stream->seek(start, 0) != start) return false;
    } catch (const io::IOException&) {
        return false;
    }
    stream_ = std::move(stream);
    start_ = start;
    size_ = size;
    position_ = 0;
    return true;
}

void OggFileRange::close() {
    stream_.reset();
    start_ = size_ = position_ = 0;
}

std::size_t OggFileRange::read(void* buffer, std::size_t count) {
    if (!stream_) return 0;
    // position_ never exceeds size_, so the difference cannot wrap; with size 100, position 90 and
    // count 64, only 10 bytes are asked for.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position_));
    const std::size_t got = stream_->read(buffer, wanted);
    position_ += static_cast<std::int64_t>(got);
    return got;
}

bool OggFileRange::seek(std::int64_t offset, int origin) {
    if (!stream_) return false;
    std::int64_t base;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = position_; break;
    case SEEK_END: base = size_; break;
    default: return false;
    }
    // Both lie within [0, size], so the sum cannot overflow once offset is bounded.
    if (offset < -base || offset > size_ - base) return false;
    // With SEEK_END and offset -10 in a 100-byte range, the target is 90 and the file moves to
    // start + 90.
    const std::int64_t target = base + offset;
    try {
        if (stream_->seek(start_ + target, 0) != start_ + target) return false;
    } catch (const io::IOException&) {
        return false;
    }
    position_ = target;
    return true;
}

}  // namespace lumo::audio
