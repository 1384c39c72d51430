/*
 * Produces the LZ stream as 16-bit flag words interleaved with data bytes. literal() and match()
 * send flag bits through bit() and payload bytes straight to out_. compressLz drives them with a
 * greedy match search over an 8192-byte window and finishes with end().
 */
#include "tests/support/LzWriter.h"

#include <stdexcept>

namespace velmarin::test {

void LzWriter::bit(unsigned value) {
    // used_ starts at 16, so the first bit reserves the first flag word. Each later word is
    // reserved after whatever bytes were written since the previous word filled.
    if (used_ == 16) {
        flagPos_ = out_.size();
        out_.push_back(0);
        out_.push_back(0);
        used_ = 0;
    }
    // Bits fill a flag word from bit 0 of its first byte through bit 7 of its second.
    if (value) out_[flagPos_ + used_ / 8] |= static_cast<std::uint8_t>(1u << (used_ % 8));
    ++used_;
}

void LzWriter::bits(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1);
}

void LzWriter::literal(std::uint8_t value) {
    bit(1);
    byte(value);
}

void LzWriter::match(std::size_t distance, std::size_t length) {
    if (distance < 1 || distance > 8192 || length < 2 || length > 272)
        throw std::invalid_argument("match out of range");
    // Example: distance 300, length 2 gives v = 44 and writes 001, then 44 >> 8 = 0 as three bits,
    // then byte 44.
    if (length == 2) {
        if (distance <= 255) {
            bits(0b000, 3);
            byte(static_cast<std::uint8_t>(distance - 1));
        } else if (distance <= 2303) {
            const unsigned v = static_cast<unsigned>(distance - 256);
            bits(0b001, 3);
            bits(v >> 8, 3);
            byte(static_cast<std::uint8_t>(v));
        } else {
            throw std::invalid_argument("length-2 match too far");
        }
        return;
    }

    // Example: distance 700, length 5 writes 01, then v = 187 as bit 0, 01 and byte 187, then the
    // length as 001.
    bits(0b01, 2);
    if (distance <= 512) {
        const unsigned v = static_cast<unsigned>(distance - 1);
        bit(v >> 8);
        bit(1);
        byte(static_cast<std::uint8_t>(v));
    } else if (distance <= 1024) {
        const unsigned v = static_cast<unsigned>(distance - 513);
        bit(v >> 8);
        bits(0b01, 2);
        byte(static_cast<std::uint8_t>(v));
    } else if (distance <= 2048) {
        const unsigned v = static_cast<unsigned>(distance - 1025);
        bit((v >> 9) & 1);
        bits(0b00, 2);
        bit((v >> 8) & 1);
        bit(1);
        byte(static_cast<std::uint8_t>(v));
    } else if (distance <= 4096) {
        const unsigned v = static_cast<unsigned>(distance - 2049);
        bit((v >> 10) & 1);
        bits(0b00, 2);
        bit((v >> 9) & 1);
        bit(0);
        bit((v >> 8) & 1);
        bit(1);
        byte(static_cast<std::uint8_t>(v));
    } else {
        const unsigned v = static_cast<unsigned>(distance - 4097);
        bit((v >> 11) & 1);
        bits(0b00, 2);
        bit((v >> 10) & 1);
        bit(0);
        bit((v >> 9) & 1);
        bit(0);
        bit((v >> 8) & 1);
        byte(static_cast<std::uint8_t>(v));
    }

    if (length <= 6) {
        bits(1, static_cast<int>(length - 2));  // length 3 is "1", 6 is "0001"
    } else if (length <= 8) {
        bits(0b00001, 5);
        bit(static_cast<unsigned>(length - 7));
    } else if (length <= 16) {
        // Example: length 12 writes 000000 and then 12 - 9 = 3 as 011.
        bits(0b000000, 6);
        bits(static_cast<unsigned>(length - 9), 3);
    } else {
        bits(0b000001, 6);
        byte(static_cast<std::uint8_t>(length - 17));
    }
}

// Three zero bits then 0xFF, which match() never writes: a near length-2 match stores at most
// distance 255 - 1 = 0xFE.
void LzWriter::end() {
    bits(0b000, 3);
    byte(0xFF);
}

std::vector<std::uint8_t> compressLz(std::span<const std::uint8_t> data) {
    constexpr std::size_t kWindow = 8192;
    constexpr std::size_t kMaxLength = 272;
    constexpr std::size_t kShortReach = 2303;
    constexpr int kHashBits = 15;
    constexpr int kChainDepth = 48;

    const std::size_t n = data.size();
    const std::uint8_t* d = data.data();
    // head and lastPair map a 3-byte hash or a 2-byte value to the latest position seen. prev
    // links a position to the previous one with the same hash, and -1 means none.
    std::vector<std::int64_t> head(std::size_t{1} << kHashBits, -1);
    std::vector<std::int64_t> prev(kWindow, -1);
    std::vector<std::int64_t> lastPair(65536, -1);

    auto hash3 = [&](std::size_t p) {
        const std::uint32_t v = d[p] | (d[p + 1] << 8) | (d[p + 2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto pair = [&](std::size_t p) { return d[p] | (d[p + 1] << 8); };
    auto insert = [&](std::size_t p) {
        if (p + 3 <= n) {
            const auto h = hash3(p);
            prev[p % kWindow] = head[h];
            head[h] = static_cast<std::int64_t>(p);
        }
        if (p + 2 <= n) lastPair[pair(p)] = static_cast<std::int64_t>(p);
    };

    LzWriter w;
    std::size_t i = 0;
    while (i < n) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (i + 3 <= n) {
            const std::size_t limit = std::min(kMaxLength, n - i);
            std::int64_t candidate = head[hash3(i)];
            for (int depth = 0; depth < kChainDepth && candidate >= 0; ++depth) {
                const std::size_t c = static_cast<std::size_t>(candidate);
                if (i - c > kWindow) break;
                // A match may run past i into the bytes it copies, so a run of equal bytes packs
                // as distance 1.
                std::size_t length = 0;
                while (length < limit && d[c + length] == d[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - c;
                    if (length == limit) break;
                }
                const std::int64_t next = prev[c % kWindow];
                // prev is a ring of kWindow slots, so a link not older than candidate was
                // overwritten by a newer position and the chain ends.
                if (next >= candidate) break;
                candidate = next;
            }
        }
        // Without a match of 3 or more, a length-2 match is tried at the latest earlier place
        // holding the same two bytes, within the 2303 that match() allows for length 2.
        if (bestLength < 3) {
            bestLength = 0;
            if (i + 2 <= n) {
                const std::int64_t c = lastPair[pair(i)];
                if (c >= 0 && i - static_cast<std::size_t>(c) <= kShortReach) {
                    bestLength = 2;
                    bestDistance = i - static_cast<std::size_t>(c);
                }
            }
        }
        if (bestLength == 0) {
            w.literal(d[i]);
            insert(i);
            ++i;
            continue;
        }
        w.match(bestDistance, bestLength);
        // Every position a match covers is inserted, so later searches can find it.
        for (std::size_t k = 0; k < bestLength; ++k) insert(i + k);
        i += bestLength;
    }
    w.end();
    return w.take();
}

}  // namespace velmarin::test
