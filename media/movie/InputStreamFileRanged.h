#pragma once
// The bytes [begin, end) of a file as a whole movie: a movie stored inside a
// block archive never sees the bytes around it. The file is read through a
// read-ahead stream, positioned by that stream's own seek, never behind its back.

#include <cstdint>
#include <string>

#include "media/audio/OggFileRange.h"
#include "media/movie/InputStream.h"

namespace lumo::movie {

class InputStreamFileRanged : public InputStream {
public:
    // A file that does not open, or a range with end before begin or begin
    // past the file, leaves a stream that fails every operation.
    InputStreamFileRanged(const std::u16string& path, std::int64_t begin, std::int64_t end);
    // The whole file.
    explicit InputStreamFileRanged(const std::u16string& path);

    bool isOpen() const { return range_.isOpen(); }

    // Positions from 0 to the range's size.
    bool seek(std::int64_t position) override;
    // At or past the end: 0 bytes, and true.
    bool read(void* buffer, std::size_t count, std::size_t* delivered) override;
    bool getSize(std::int64_t* size) override;

private:
    audio::OggFileRange range_;
};

}  // namespace lumo::movie
