#pragma once
// Presents at most a given number of bytes of a shared inner stream: a file
// inside an archive is the archive's stream limited to the file's size.

#include <cstdint>
#include <memory>

#include "platform/io/InputStream.h"

namespace lumo::io {

class LimitedSizeInputStream : public InputStream {
public:
    // A negative limit allows nothing.
    LimitedSizeInputStream(std::shared_ptr<InputStream> inner, std::int64_t limit);

    using InputStream::read;
    std::size_t read(void* buffer, std::size_t count) override;
    int read() override;
    std::int64_t skip(std::int64_t n) override;
    // Closes the inner stream, for every holder.
    void close() override;

    std::int64_t remaining() const { return remaining_; }

private:
    std::shared_ptr<InputStream> inner_;
    std::int64_t remaining_;
};

}  // namespace lumo::io
