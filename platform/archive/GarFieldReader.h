#pragma once
// Little-endian fields of an archive, read through its file stream. Every
// length taken from the file is checked against the bytes the file still holds
// before anything is allocated for it, so a damaged length fails as the short
// read it would have been instead of allocating gigabytes first.

#include <cstdint>
#include <string>

#include "platform/archive/BinaryFileStreamLumo.h"
#include "platform/archive/GarIOException.h"
#include "platform/io/LittleEndian.h"

namespace gar {

class GarFieldReader {
public:
    explicit GarFieldReader(BinaryFileStreamLumo& stream) : stream_(stream), size_(stream.size()) {}

    void seek(std::uint64_t position) {
        stream_.seek(position);
        position_ = position;
    }
    std::uint32_t u32() {
        std::uint8_t b[4];
        read(b, 4);
        return lumo::io::readU32Le(b);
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
    void read(void* buffer, std::uint64_t count) {
        stream_.read(buffer, count);
        position_ += count;
    }
    std::uint64_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }

private:
    BinaryFileStreamLumo& stream_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

}  // namespace gar
