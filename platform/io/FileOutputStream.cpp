/*
 * Passes every write unbuffered to a File opened for writing with exclusive sharing; the
 * single-byte write sends the low 8 bits of b.
 */
#include "platform/io/FileOutputStream.h"

#include <cstdint>

namespace lumo::io {

FileOutputStream::FileOutputStream(const std::u16string& path) : file_(path, kFileWrite, kShareAuto) {}

void FileOutputStream::write(const void* buffer, std::size_t count) { file_.write(buffer, count); }

void FileOutputStream::write(int b) {
    const auto byte = static_cast<std::uint8_t>(b);
    file_.write(&byte, 1);
}

}  // namespace lumo::io
