/*
 * Walks a cursor from begin_ to end_ over borrowed bytes; a null begin_ marks a stream without a
 * range, which only setRange can fill.
 */
#include "platform/io/MemoryInputStream.h"

#include <algorithm>
#include <cstring>

namespace lumo::io {

MemoryInputStream::MemoryInputStream(const void* begin, const void* end)
    : begin_(static_cast<const std::uint8_t*>(begin)),
      end_(static_cast<const std::uint8_t*>(end)),
      cursor_(begin_) {
    if (!begin_ || end_ < begin_) end_ = begin_;
}

void MemoryInputStream::setRange(const void* begin, const void* end) {
    if (begin_) return;
    begin_ = cursor_ = static_cast<const std::uint8_t*>(begin);
    end_ = static_cast<const std::uint8_t*>(end);
    if (!begin_ || end_ < begin_) end_ = begin_;
}

std::size_t MemoryInputStream::read(void* buffer, std::size_t count) {
    const std::size_t n = std::min(count, remaining());
    if (n > 0) std::memcpy(buffer, cursor_, n);
    cursor_ += n;
    return n;
}

int MemoryInputStream::read() { return cursor_ < end_ ? *cursor_++ : -1; }

std::int64_t MemoryInputStream::skip(std::int64_t n) {
    if (n <= 0) return 0;
    // Clamped to what is left, so skipping 100 with 30 remaining moves 30 and returns 30.
    const std::size_t step = std::min(static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(remaining()));
    cursor_ += step;
    return static_cast<std::int64_t>(step);
}

// With all three null, remaining() is 0 and setRange may give the stream a new range.
void MemoryInputStream::close() { begin_ = end_ = cursor_ = nullptr; }

}  // namespace lumo::io
