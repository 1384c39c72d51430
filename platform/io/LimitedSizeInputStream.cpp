/*
 * Counts remaining_ down by every byte the inner stream yields and caps each request by it.
 */
#include "platform/io/LimitedSizeInputStream.h"

#include <algorithm>

#include "platform/io/IOException.h"

namespace lumo::io {

LimitedSizeInputStream::LimitedSizeInputStream(std::shared_ptr<InputStream> inner, std::int64_t limit)
    : inner_(std::move(inner)), remaining_(std::max<std::int64_t>(limit, 0)) {}

int LimitedSizeInputStream::read() {
    // Checked before inner_, so an exhausted limit reports the end even without an inner stream.
    if (remaining_ == 0) return -1;
    if (!inner_) throw IOException();
    const int b = inner_->read();
    if (b >= 0) --remaining_;
    return b;
}

std::size_t LimitedSizeInputStream::read(void* buffer, std::size_t count) {
    if (!inner_) throw IOException();
    if (static_cast<std::uint64_t>(remaining_) < count) count = static_cast<std::size_t>(remaining_);
    const std::size_t got = inner_->read(buffer, count);
    // Counting at most count keeps remaining_ from going negative when the inner stream returns
    // more than it was asked for.
    remaining_ -= static_cast<std::int64_t>(std::min(count, got));
    return got;
}

std::int64_t LimitedSizeInputStream::skip(std::int64_t n) {
    if (!inner_) throw IOException();
    n = std::min(n, remaining_);
    const std::int64_t skipped = inner_->skip(n);
    // A negative n stays negative after min and consumes nothing, so the clamp subtracts 0 then.
    remaining_ -= std::clamp<std::int64_t>(skipped, 0, std::max<std::int64_t>(n, 0));
    return skipped;
}

void LimitedSizeInputStream::close() {
    if (inner_) inner_->close();
}

}  // namespace lumo::io
