#include "platform/io/ByteArrayOutputStream.h"

#include <cstdlib>
#include <cstring>

#include "platform/io/IOException.h"

namespace lumo::io {
namespace {

constexpr std::size_t kSlack = 32768;

}  // namespace

ByteArrayOutputStream::~ByteArrayOutputStream() { std::free(buffer_); }

// Grows to at least the needed size plus a fixed slack, and at least doubles,
// so filling a large buffer costs linear time rather than one copy per slack.
void ByteArrayOutputStream::reserveFor(std::size_t count) {
    if (count > SIZE_MAX - kSlack - length_) throw IOException();
    const std::size_t needed = length_ + count;
    if (needed <= capacity_) return;
    std::size_t grown = needed + kSlack;
    if (capacity_ <= SIZE_MAX / 2 && capacity_ * 2 > grown) grown = capacity_ * 2;
    void* bigger = std::realloc(buffer_, grown);
    if (!bigger) throw IOException();
    buffer_ = static_cast<std::uint8_t*>(bigger);
    capacity_ = grown;
}

void ByteArrayOutputStream::reserve(std::size_t total) {
    if (total <= capacity_) return;
    void* bigger = std::realloc(buffer_, total);
    if (!bigger) throw IOException();
    buffer_ = static_cast<std::uint8_t*>(bigger);
    capacity_ = total;
}

void ByteArrayOutputStream::write(const void* buffer, std::size_t count) {
    if (count == 0) return;
    reserveFor(count);
    std::memcpy(buffer_ + length_, buffer, count);
    length_ += count;
}

void ByteArrayOutputStream::write(int b) {
    reserveFor(1);
    buffer_[length_++] = static_cast<std::uint8_t>(b);
}

void ByteArrayOutputStream::close() {
    std::free(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    length_ = 0;
}

}  // namespace lumo::io
