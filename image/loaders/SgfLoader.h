#pragma once
// "SGF0" image containers: a table of record offsets and records holding one
// image each (24-bit, 32-bit, 8-bit coverage or indexed, run-coded), stored or
// LZ-packed. Read from a file, from bytes in memory or from a resource of type
// "SGF" built into the program. Every reader returns a new image owned by the
// caller, or null for any failure.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "image/Image.h"

namespace lumo::image {

std::unique_ptr<Image> loadSgf(const std::u16string& path, std::uint32_t imageNumber);
// The same layout in bytes the caller keeps alive for the call.
std::unique_ptr<Image> loadSgfFromMemory(std::span<const std::uint8_t> bytes, std::uint32_t imageNumber);
std::unique_ptr<Image> loadSgfFromResource(std::string_view name, std::uint32_t imageNumber);

// The image of one record: its 48-byte header, the block it skips and its
// pixel data, all inside record.
std::unique_ptr<Image> decodeSgfRecord(std::span<const std::uint8_t> record);

}  // namespace lumo::image
