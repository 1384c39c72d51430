/*
 * Puts the mesh scenario on disk and describes it: writeMeshScenarioFiles writes the model archive
 * and the texture archive, and meshScenarioResources returns descriptions that reach them by path
 * and entry. Tests index that vector with MeshResource, so its entries must stay in the enum's
 * order, and a file or entry renamed in one function must be renamed in the other.
 */
#include "tests/support/MeshScenarioFiles.h"

#include <fstream>

#include "tests/support/GarWriter.h"
#include "tests/support/IarWriter.h"
#include "tests/support/ModelWriter.h"

namespace velmarin::test {
namespace {

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Blue, green, red per pixel; quarters red, green / blue, white.
std::vector<std::uint8_t> quarterPixels(std::uint32_t side) {
    // The index is 2 for the lower half plus 1 for the right half; with side 8, pixel (5, 2) takes
    // entry 1, which is green.
    static constexpr std::uint8_t kColors[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const auto* color = kColors[(y >= side / 2 ? 2 : 0) + (x >= side / 2 ? 1 : 0)];
            pixels.insert(pixels.end(), color, color + 3);
        }
    return pixels;
}

}  // namespace

void writeMeshScenarioFiles(const std::string& folder) {
    const std::vector<std::uint8_t> cube = makeTexturedCube().file;
    GarWriter gar;
    gar.root().file("cube.m3m", cube);
    gar.root().file("quad.m3m", makeTexturedQuad().file);
    // Holds only the first cube.size() / 2 bytes of the cube's file, rounded down.
    gar.root().file("broken.m3m", std::vector<std::uint8_t>(cube.begin(), cube.begin() + cube.size() / 2));
    writeFile(folder + "/models.gar", gar.build());
    IarWriter iar;
    iar.add(makeIarBitmap(0x001C, 8, 8, 3, quarterPixels(8)));
    writeFile(folder + "/cube.iar", iar.build());
}

std::vector<ResourceDesc> meshScenarioResources() {
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    const std::string archive = "models.gar";
    // The archive holds only the three entries written above, so "/gone.m3m" resolves to nothing;
    // arc-index 0 is the one bitmap added to cube.iar.
    return {
        {"cube", "mesh3d", "file-gar", P{{"path", archive}, {"arc-path", std::string("/cube.m3m")}}},
        {"cube.png", "image", "file-iar", P{{"path", std::string("cube.iar")}, {"arc-index", 0}}},
        {"quad", "mesh3d", "file-gar", P{{"path", archive}, {"arc-path", std::string("/quad.m3m")}}},
        {"broken", "mesh3d", "file-gar", P{{"path", archive}, {"arc-path", std::string("/broken.m3m")}}},
        {"entryless", "mesh3d", "file-gar", P{{"path", archive}}},
        {"imagekind", "image", "file-gar", P{{"path", archive}, {"arc-path", std::string("/cube.m3m")}}},
        {"missing", "mesh3d", "file-gar", P{{"path", archive}, {"arc-path", std::string("/gone.m3m")}}},
    };
}

}  // namespace velmarin::test
