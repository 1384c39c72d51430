#pragma once
// Files inside block archives, for the resources of source "file-gar": an
// archive path and a path inside it become a byte range of a file, or a stream
// limited to that range. Archives are opened once and cached for the process;
// these functions never throw, an unusable archive or entry gives null or an
// empty location. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/archive/GarEntryLocation.h"
#include "platform/io/InputStream.h"

namespace gar {
class GarFile;
}

namespace lumo::io {

std::shared_ptr<gar::GarFile> getCachedGarFile(const std::u16string& archivePath);
GarEntryLocation findGarEntryLocation(const std::u16string& archivePath, std::string_view pathInArchive);
// A new file stream each call, so any number of entries can be read at once.
std::shared_ptr<InputStream> openGarEntryStream(const std::u16string& archivePath, std::string_view pathInArchive);

}  // namespace lumo::io
