#pragma once
// A byte range of a file presented as a whole stream: the data source the Ogg
// reader gives the Vorbis decoder. Reads stop at the end of the range and seeks
// never leave it, so an Ogg stream stored inside an archive never sees the
// bytes around it. The file's position always stands at start + position.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/io/FileInputStream.h"

namespace lumo::audio {

class OggFileRange {
public:
    // Takes over stream and moves it to start. False (and nothing kept) when
    // the range is negative or the move fails.
    bool open(std::unique_ptr<io::FileInputStream> stream, std::int64_t start, std::int64_t size);
    bool isOpen() const { return stream_ != nullptr; }
    // Closes the file and forgets the range.
    void close();

    // Up to count bytes, never past the end of the range.
    std::size_t read(void* buffer, std::size_t count);
    // Origins as fseek takes them (0 set, 1 current, 2 end). False, with the
    // position kept, for another origin, a target outside the range or a failing move.
    bool seek(std::int64_t offset, int origin);
    std::int64_t tell() const { return position_; }
    std::int64_t size() const { return size_; }

private:
    std::unique_ptr<io::FileInputStream> stream_;
    std::int64_t start_ = 0;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace lumo::audio
