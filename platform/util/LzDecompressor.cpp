#include "platform/util/LzDecompressor.h"

#include <cstring>

#include "platform/io/LittleEndian.h"

namespace lumo::util {

namespace {

// The source side of the decoder. Running out of source is rare, so instead of
// testing after every bit the reader latches a failure, hands out zeros from then
// on, and the decoder looks at the latch once per token before it writes anything.
struct SourceReader {
    const std::uint8_t* cursor;
    const std::uint8_t* end;
    std::uint32_t flags = 0;
    bool failed = false;

    [[gnu::always_inline]] unsigned bit() {
        flags >>= 1;
        if (flags <= 0xFFFF) [[unlikely]] {
            if (end - cursor < 2) {
                failed = true;
                flags = 0xFFFF0000u;  // keeps later bits from reading again
                return 0;
            }
            flags = 0xFFFF0000u | io::readU16Le(cursor);
            cursor += 2;
        }
        return flags & 1;
    }

    [[gnu::always_inline]] unsigned byte() {
        if (cursor == end) [[unlikely]] {
            failed = true;
            return 0;
        }
        return *cursor++;
    }
};

}  // namespace

int decompressLzGetFlag(const std::uint8_t*& cursor, const std::uint8_t* end, std::uint32_t& flags) {
    flags >>= 1;
    if (flags <= 0xFFFF) {
        if (end - cursor < 2) return -1;
        flags = 0xFFFF0000u | io::readU16Le(cursor);
        cursor += 2;
    }
    return static_cast<int>(flags & 1);
}

bool decompressLz(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::size_t* written, std::size_t* consumed) {
    SourceReader in{source.data(), source.data() + source.size()};
    std::uint8_t* const outBegin = destination.data();
    std::uint8_t* const outEnd = outBegin + destination.size();
    std::uint8_t* out = outBegin;
    bool ended = false;

    for (;;) {
        if (in.bit()) {
            const unsigned literal = in.byte();
            if (in.failed || out == outEnd) break;
            *out++ = static_cast<std::uint8_t>(literal);
            continue;
        }

        std::size_t distance;
        std::size_t length;
        if (!in.bit()) {
            if (!in.bit()) {
                const unsigned x = in.byte();
                if (in.failed) break;
                if (x == 0xFF) {
                    ended = true;
                    break;
                }
                distance = x + 1;
            } else {
                unsigned high = in.bit() << 2;
                high |= in.bit() << 1;
                high |= in.bit();
                distance = ((high << 8) | in.byte()) + 256;
            }
            length = 2;
        } else {
            unsigned high = in.bit();
            std::size_t base;
            if (in.bit()) {
                base = 0x001;
            } else if (in.bit()) {
                base = 0x201;
            } else {
                high = (high << 1) | in.bit();
                if (in.bit()) {
                    base = 0x401;
                } else {
                    high = (high << 1) | in.bit();
                    if (in.bit()) {
                        base = 0x801;
                    } else {
                        high = (high << 1) | in.bit();
                        base = 0x1001;
                    }
                }
            }
            distance = ((high << 8) | in.byte()) + base;

            if (in.bit()) {
                length = 3;
            } else if (in.bit()) {
                length = 4;
            } else if (in.bit()) {
                length = 5;
            } else if (in.bit()) {
                length = 6;
            } else if (in.bit()) {
                length = 7 + in.bit();
            } else if (in.bit()) {
                length = in.byte() + 17;
            } else {
                unsigned f = in.bit() << 2;
                f |= in.bit() << 1;
                f |= in.bit();
                length = 9 + f;
            }
        }

        if (in.failed) break;
        if (distance > static_cast<std::size_t>(out - outBegin)) break;
        if (length > static_cast<std::size_t>(outEnd - out)) break;
        const std::uint8_t* from = out - distance;
        if (distance >= 8 && static_cast<std::size_t>(outEnd - out) >= length + 8) {
            // Eight bytes at a time read only bytes that are already final when the
            // distance is at least eight; the spill past length is overwritten later
            // and stays inside the capacity.
            for (std::size_t i = 0; i < length; i += 8) std::memcpy(out + i, from + i, 8);
        } else {
            // Byte by byte: a distance shorter than the length repeats the bytes
            // this very copy has just written.
            for (std::size_t i = 0; i < length; ++i) out[i] = from[i];
        }
        out += length;
    }

    if (written) *written = static_cast<std::size_t>(out - outBegin);
    if (consumed) *consumed = static_cast<std::size_t>(in.cursor - source.data());
    return ended;
}

}  // namespace lumo::util
