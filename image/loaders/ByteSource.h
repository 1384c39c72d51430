#pragma once
// Where the image archive reader takes its bytes from: a file or a span of
// bytes held elsewhere (an embedded resource, a buffer). Both latch the first
// failure: after it every read and move does nothing and failed() stays true,
// so a reader can run a sequence of steps and look once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/io/File.h"

namespace lumo::image {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Exactly n bytes, else the failure latch is set.
    virtual void read(void* buffer, std::size_t n) = 0;
    // Moves by a relative amount.
    virtual void skip(std::int64_t n) = 0;
    // Moves to an absolute position.
    virtual void seekTo(std::uint64_t position) = 0;
    // How many bytes lie from the position to the end; 0 once failed.
    virtual std::uint64_t remaining() = 0;
    // Moves that go backwards are refused by sources that can only go forward.
    virtual bool canMoveBack() const = 0;

    bool failed() const { return failed_; }

protected:
    void fail() { failed_ = true; }
    bool failed_ = false;
};

class FileByteSource : public ByteSource {
public:
    // Opens an existing file for reading; a file that does not open is a failed source.
    explicit FileByteSource(const std::u16string& path);

    void read(void* buffer, std::size_t n) override;
    void skip(std::int64_t n) override;
    void seekTo(std::uint64_t position) override;
    std::uint64_t remaining() override;
    bool canMoveBack() const override { return true; }

private:
    io::File file_;
};

class SpanByteSource : public ByteSource {
public:
    explicit SpanByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    void read(void* buffer, std::size_t n) override;
    // A negative move or one past the end fails.
    void skip(std::int64_t n) override;
    // A position before the current one or past the end fails.
    void seekTo(std::uint64_t position) override;
    std::uint64_t remaining() override { return failed_ ? 0 : bytes_.size() - position_; }
    bool canMoveBack() const override { return false; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace lumo::image
