#pragma once
// The read cursor over the scenario's code buffer. Every read is bounded by
// the buffer: a fetch or an operand with too few bytes left raises
// "Instruction buffer overrun.", and a position past the end is clamped to it,
// so jumping out of the code is no error until the next fetch.

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/i18n/MessageId.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

// Operands are little-endian and copied straight out of the buffer.
static_assert(std::endian::native == std::endian::little);

inline constexpr const char* kInstructionOverrun = lumo::i18n::messageId("Instruction buffer overrun.");

class InstructionReader {
public:
    // The buffer is not owned: it must outlive the reader.
    InstructionReader(const std::uint8_t* begin, std::uint32_t size, std::uint32_t position = 0)
        : begin_(begin), end_(begin + size), current_(begin), size_(size) {
        setPosition(position);
    }
    InstructionReader(const InstructionReader&) = delete;
    InstructionReader& operator=(const InstructionReader&) = delete;

    std::uint32_t size() const { return size_; }
    std::uint32_t position() const { return static_cast<std::uint32_t>(current_ - begin_); }
    std::uint32_t remaining() const { return static_cast<std::uint32_t>(end_ - current_); }
    void setPosition(std::uint32_t position) { current_ = begin_ + (position < size_ ? position : size_); }

    std::uint8_t fetch() {
        if (current_ == end_) raise(kInstructionOverrun);
        return *current_++;
    }

    // A little-endian value of T's size (integers and IEEE floats).
    template <class T>
    T read() {
        if (static_cast<std::size_t>(end_ - current_) < sizeof(T)) raise(kInstructionOverrun);
        T value;
        std::memcpy(&value, current_, sizeof value);
        current_ += sizeof value;
        return value;
    }

    // Copies n bytes out (constant values laid out by their type).
    void readBytes(void* to, std::uint32_t n) {
        if (static_cast<std::uint32_t>(end_ - current_) < n) raise(kInstructionOverrun);
        std::memcpy(to, current_, n);
        current_ += n;
    }

private:
    friend class RegisterContext;

    const std::uint8_t* begin_;
    const std::uint8_t* end_;
    const std::uint8_t* current_;
    std::uint32_t size_;
};

}  // namespace ystvm
