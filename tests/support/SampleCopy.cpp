/*
 * Rebuilds the sample's layout in a folder of the test's own. It copies the scenario file, each
 * listed picture archive from the scenario's directory and the sample_sounds folder, recursively.
 * Every copy overwrites, so calling it again refreshes the folder.
 */
#include "tests/support/SampleCopy.h"

#include <filesystem>

namespace velmarin::test {

std::string copySample(const std::string& scenario, const std::string& folder, const std::string& renamed) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(scenario).parent_path();
    const fs::path to = folder;
    fs::create_directories(to);
    const fs::path copied = to / fs::path(scenario).filename();
    fs::copy_file(scenario, copied, fs::copy_options::overwrite_existing);
    // An empty renamed matches no archive name, so every archive keeps its name.
    for (const char* name : kSamplePictureArchives)
        fs::copy_file(from / name, to / (name == renamed ? renamed + ".bak" : std::string(name)),
                      fs::copy_options::overwrite_existing);
    fs::copy(from / "sample_sounds", to / "sample_sounds",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return copied.string();
}

}  // namespace velmarin::test
