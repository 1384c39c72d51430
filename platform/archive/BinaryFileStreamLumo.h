#pragma once
// The archive's file, seen as the archive code's input and output streams:
// absolute 64-bit seeks and reads or writes that must complete. Every failure
// throws gar::IOException.

#include <cstdint>
#include <string>

#include "platform/io/File.h"

namespace gar {

class InputStream {
public:
    virtual ~InputStream() = default;
    virtual void seek(std::uint64_t position) = 0;
    virtual void read(void* buffer, std::uint64_t size) = 0;
};

class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void seek(std::uint64_t position) = 0;
    virtual void write(const void* buffer, std::uint64_t size) = 0;
};

class BinaryFileStreamLumo final : public InputStream, public OutputStream {
public:
    // False when the file cannot be opened; the stream stays closed then.
    bool openForReading(const std::u16string& path);
    void close();
    bool isOpen() const { return file_.isOpen(); }

    void seek(std::uint64_t position) override;
    void read(void* buffer, std::uint64_t size) override;
    void write(const void* buffer, std::uint64_t size) override;

    // For bounding counts read from the file before anything is allocated.
    std::uint64_t position();
    std::uint64_t size();

private:
    lumo::io::File file_;
    bool readOnly_ = false;
};

}  // namespace gar
