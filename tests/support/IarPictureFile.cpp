/*
 * Writes an archive's bytes into a scenario folder and lists one "image" resource of kind
 * "file-iar" for each name, pointing at the file and at a record by position.
 */
#include "tests/support/IarPictureFile.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace velmarin::test {

void writeIarFile(const std::string& folder, const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    std::ofstream((std::filesystem::path(folder) / fileName).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<ResourceDesc> iarPictureResources(const std::string& fileName, std::span<const char* const> names) {
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    std::vector<ResourceDesc> out;
    // Indices count from 0 in the order of names, matching the numbers IarWriter::add returns.
    std::int32_t index = 0;
    for (const char* name : names)
        out.push_back({name, "image", "file-iar", P{{"path", fileName}, {"arc-index", index++}}});
    return out;
}

}  // namespace velmarin::test
