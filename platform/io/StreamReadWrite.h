#pragma once
// Little-endian integers and counted or terminated strings on any stream. Every
// reader that takes a count requires the full count back: a short read is
// malformed data (IOFormatException), and what was read before stays consumed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace lumo::io {

std::uint8_t readByte(InputStream& in);
std::uint16_t readUInt16(InputStream& in);
std::int32_t readInt32(InputStream& in);
std::uint32_t readUInt32(InputStream& in);
std::int64_t readInt64(InputStream& in);
void skipFully(InputStream& in, std::int64_t n);

// n narrow characters; n = 0 reads nothing.
std::string readChars(InputStream& in, std::size_t n);
// n raw bytes. A claimed n larger than the stream is found out before more than
// a bounded piece beyond the bytes present is allocated.
std::vector<std::uint8_t> readBytes(InputStream& in, std::size_t n);
// A 32-bit length, then that many bytes. A length above maxLength (compared
// unsigned, so a negative one is always above) is malformed.
std::string readString(InputStream& in, std::uint32_t maxLength);
// Bytes up to a 0 byte, which is consumed but not stored.
std::string readCString(InputStream& in);

// n UTF-16 units, 2n bytes.
std::u16string readWChars(InputStream& in, std::size_t n);
// A 32-bit unit count, then that many units; a count above maxLength is malformed.
std::u16string readWString(InputStream& in, std::uint32_t maxLength);
// UTF-16 units up to a 0 unit, which is consumed but not stored.
std::u16string readWCString(InputStream& in);

void writeUInt16(OutputStream& out, std::uint16_t v);
void writeInt32(OutputStream& out, std::int32_t v);
void writeUInt32(OutputStream& out, std::uint32_t v);
void writeInt64(OutputStream& out, std::int64_t v);
void writeUInt64(OutputStream& out, std::uint64_t v);
// The counterparts of readString and readWString: a 32-bit length, then the
// bytes or the UTF-16LE units.
void writeString(OutputStream& out, std::string_view s);
void writeWString(OutputStream& out, std::u16string_view s);
// The counterpart of readWCString: the UTF-16LE units, then a 0 unit.
void writeWCString(OutputStream& out, std::u16string_view s);

}  // namespace lumo::io
