/*
 * Holds up to capacity_ bytes and hands them to the wrapped stream in one write when the buffer
 * fills, or on flush or close. A buffer size of zero becomes one.
 */
#include "platform/io/BufferedOutputStream.h"

#include <cstring>

namespace lumo::io {

BufferedOutputStream::BufferedOutputStream(OutputStream& out, std::size_t bufferSize)
    : out_(out), buffer_(new std::uint8_t[bufferSize > 0 ? bufferSize : 1]), capacity_(bufferSize > 0 ? bufferSize : 1) {}

void BufferedOutputStream::write(const void* buffer, std::size_t count) {
    // With capacity 8 and 5 bytes held, writing 6 sends the 5 on and then keeps the 6; a write of
    // 8 or more after the flush goes straight through.
    if (count > capacity_ - used_) {
        flushBuffer();
        if (count >= capacity_) {
            out_.write(buffer, count);
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, buffer, count);
    used_ += count;
}

void BufferedOutputStream::write(int b) {
    // A single byte causes a flush only when the buffer is full.
    if (used_ == capacity_) flushBuffer();
    buffer_[used_++] = static_cast<std::uint8_t>(b);
}

void BufferedOutputStream::flush() {
    flushBuffer();
    out_.flush();
}

void BufferedOutputStream::flushBuffer() {
    if (used_ == 0) return;
    // Emptied first: a failing write leaves nothing to write twice.
    const std::size_t count = used_;
    used_ = 0;
    out_.write(buffer_.get(), count);
}

}  // namespace lumo::io
