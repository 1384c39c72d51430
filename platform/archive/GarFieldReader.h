#pragma once
// Little-endian fields of an archive, read through its file stream. Every
// length taken from the file is checked against the bytes the file still holds
// before anything is allocated for it, so a damaged length fails as the short
// read it would have been instead of allocating gigabytes first.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/archive/BinaryFileStreamLumo.h"
#include "platform/archive/GarIOException.h"

namespace gar {

class GarFieldReader {
public:
    explicit GarFieldReader(BinaryFileStreamLumo& stream) : stream_(stream), size_(stream.size()) {}

    void seek(std::uint64_t position) {
        stream_.seek(position);
        position_ = position;
        streamAhead_ = false;
        placed_ = true;
    }
    std::uint32_t u32() {
        std::uint8_t b[4];
        read(b, 4);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::uint64_t u64() {
        const std::uint64_t low = u32();
        return low | (static_cast<std::uint64_t>(u32()) << 32);
    }
    std::string bytes(std::uint64_t count) {
        if (count > remaining()) throw IOException("ファイルの読み込みに失敗しました。");
        std::string out(static_cast<std::size_t>(count), '\0');
        read(out.data(), count);
        return out;
    }
    // Small fields come from a window of the file read ahead in one call, so
    // that a collection of many fields costs one read rather than one each.
    // Whatever the window cannot serve is read from the stream as before, and
    // fails there as it always did.
    void read(void* buffer, std::uint64_t count) {
        if (count > 0 && (count <= windowed() || (placed_ && count <= kWindow && fillWindow(count)))) {
            std::memcpy(buffer, window_.data() + (position_ - windowStart_), static_cast<std::size_t>(count));
            position_ += count;
            return;
        }
        if (streamAhead_) {
            stream_.seek(position_);
            streamAhead_ = false;
        }
        stream_.read(buffer, count);
        position_ += count;
    }
    std::uint64_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }

private:
    static constexpr std::uint64_t kWindow = 4096;

    // The bytes of the window from the current position on.
    std::uint64_t windowed() const {
        if (position_ < windowStart_ || position_ - windowStart_ >= windowLength_) return 0;
        return windowLength_ - (position_ - windowStart_);
    }
    // Reads the window from the current position; false when the file does
    // not hold count bytes there or the read fails.
    bool fillWindow(std::uint64_t count) {
        const std::uint64_t length = std::min(kWindow, remaining());
        if (length < count) return false;
        windowLength_ = 0;
        try {
            if (streamAhead_) stream_.seek(position_);
            streamAhead_ = true;
            stream_.read(window_.data(), length);
        } catch (const IOException&) {
            return false;
        }
        windowStart_ = position_;
        windowLength_ = length;
        return true;
    }

    BinaryFileStreamLumo& stream_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    // Whether a seek has told where the stream stands (reads before the first
    // one go to the stream directly), and whether the stream has moved past
    // position_ by reading a window.
    bool placed_ = false;
    bool streamAhead_ = false;
    std::array<std::uint8_t, kWindow> window_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t windowLength_ = 0;
};

}  // namespace gar
