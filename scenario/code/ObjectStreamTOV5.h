#pragma once
// The stream adapters of saved object graphs: the graph's integers, strings
// and bytes on a byte stream, and code positions as code pointers of the
// scenario's current code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "scenario/code/CodePointer.h"
#include "scenario/code/CodeSpace.h"

namespace tov {

class SecReader;

inline constexpr std::uint32_t kMaxObjectGraphString = 1048576;

class ObjectWriterTOV5Stream {
public:
    ObjectWriterTOV5Stream(lumo::io::OutputStream& out, const SecReader& reader);
    ObjectWriterTOV5Stream(lumo::io::OutputStream& out, CodeSpace space, CodePointerOptions options)
        : out_(&out), space_(space), options_(options) {}

    void writeByte(std::uint8_t value) { out_->write(value); }
    void writeUInt32(std::uint32_t value);
    void writeBytes(const void* bytes, std::size_t count) { out_->write(bytes, count); }
    void writeString(std::string_view text);
    void writeCodePointer(std::int32_t position) { tov::writeCodePointer(*out_, space_, options_, position); }

    lumo::io::OutputStream& output() { return *out_; }
    const CodeSpace& codeSpace() const { return space_; }

private:
    lumo::io::OutputStream* out_;
    CodeSpace space_;
    CodePointerOptions options_;
};

class ObjectReaderTOV5Stream {
public:
    ObjectReaderTOV5Stream(lumo::io::InputStream& in, const SecReader& reader);
    ObjectReaderTOV5Stream(lumo::io::InputStream& in, CodeSpace space, CodePointerOptions options)
        : in_(&in), space_(space), options_(options) {}

    static constexpr std::uint64_t kUnknownAvailable = UINT64_MAX;

    std::uint8_t readByte();
    std::uint32_t readUInt32();
    // Short data throws lumo::io::IOFormatException.
    void readBytes(void* bytes, std::size_t count);
    std::string readString();
    std::int32_t readCodePointer() { return tov::readCodePointer(*in_, space_, options_); }
    // Bytes the input still holds, known for memory and size-limited streams;
    // kUnknownAvailable for any other.
    std::uint64_t bytesAvailable() const;

    lumo::io::InputStream& input() { return *in_; }
    const CodeSpace& codeSpace() const { return space_; }

private:
    lumo::io::InputStream* in_;
    CodeSpace space_;
    CodePointerOptions options_;
};

}  // namespace tov
