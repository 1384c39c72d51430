#pragma once
// Image archives ("iar ", versions 1 to 4): numbered image records in every
// pixel format, read from a file, from bytes in memory or from a resource of
// type "IAR" built into the program. Every reader returns a new image owned by
// the caller, or null for any failure; damaged or hostile input never makes
// it touch memory it does not own.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "image/Image.h"

namespace lumo::image {

// withExtraInfo attaches the record's eight extra values as ImageExtraInfo.
std::unique_ptr<Image> loadIar(const std::u16string& path, std::int32_t imageNumber, bool withExtraInfo);
// The same layout in bytes the caller keeps alive for the call.
std::unique_ptr<Image> loadIarFromMemory(std::span<const std::uint8_t> bytes, std::int32_t imageNumber,
                                         bool withExtraInfo);
// A resource of type "IAR" of the program's resource table.
std::unique_ptr<Image> loadIarFromResource(std::string_view name, std::int32_t imageNumber, bool withExtraInfo);

// The number of images of an archive file, or -1 when it cannot be read or its
// header or information block is bad.
std::int32_t getIarImageCount(const std::u16string& path);

}  // namespace lumo::image
