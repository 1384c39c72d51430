/*
 * Implements the object graph stream adapters on the platform byte streams. Integers and bytes go
 * straight through, strings go as a uint32 length plus the bytes, and code positions go through
 * the code pointer functions with the space and options the constructors were given. The SecReader
 * constructors take the reader's current code and the options cached for the run.
 */
#include "scenario/code/ObjectStreamTOV5.h"

#include "platform/io/IOException.h"
#include "platform/io/LimitedSizeInputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecReader.h"

namespace tov {

ObjectWriterTOV5Stream::ObjectWriterTOV5Stream(lumo::io::OutputStream& out, const SecReader& reader)
    : ObjectWriterTOV5Stream(out, CodeSpace::of(reader), CodePointerOptions::forRun(reader)) {}

void ObjectWriterTOV5Stream::writeUInt32(std::uint32_t value) { lumo::io::writeUInt32(*out_, value); }

void ObjectWriterTOV5Stream::writeString(std::string_view text) {
    lumo::io::writeUInt32(*out_, static_cast<std::uint32_t>(text.size()));
    out_->write(text.data(), text.size());
}

ObjectReaderTOV5Stream::ObjectReaderTOV5Stream(lumo::io::InputStream& in, const SecReader& reader)
    : ObjectReaderTOV5Stream(in, CodeSpace::of(reader), CodePointerOptions::forRun(reader)) {}

std::uint8_t ObjectReaderTOV5Stream::readByte() { return lumo::io::readByte(*in_); }

std::uint32_t ObjectReaderTOV5Stream::readUInt32() { return lumo::io::readUInt32(*in_); }

// A read may return fewer bytes than asked, so the loop continues until count is met; a read of 0
// means the data ended early.
void ObjectReaderTOV5Stream::readBytes(void* bytes, std::size_t count) {
    auto* at = static_cast<std::uint8_t*>(bytes);
    while (count > 0) {
        const std::size_t got = in_->read(at, count);
        if (got == 0) lumo::io::throwIOFormatException();
        at += got;
        count -= got;
    }
}

std::string ObjectReaderTOV5Stream::readString() { return lumo::io::readString(*in_, kMaxObjectGraphString); }

std::uint64_t ObjectReaderTOV5Stream::bytesAvailable() const {
    if (const auto* memory = dynamic_cast<const lumo::io::MemoryInputStream*>(in_)) return memory->remaining();
    if (const auto* limited = dynamic_cast<const lumo::io::LimitedSizeInputStream*>(in_)) {
        const std::int64_t left = limited->remaining();
        // A limited stream that reports a negative remainder counts as empty.
        return left > 0 ? static_cast<std::uint64_t>(left) : 0;
    }
    return kUnknownAvailable;
}

}  // namespace tov
