// The save-data manager's back-up and restore of a full save folder (135 files
// of 200 KB and "persists.cfg") next to Info-ZIP's `zip -q -6 -X -j` and
// `unzip -q -o` on the same files. Ours flushes every file it writes to the
// disk and Info-ZIP does not, so the flushes are also timed apart
// (BM_FlushOnly: the same files written and flushed), to be set against the
// difference. The counters give each zip's size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_userdataman/core/PackSaveDataTask.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/UnpackSaveDataTask.h"

namespace {

namespace fsys = std::filesystem;

constexpr int kFiles = 135;
constexpr std::size_t kFileSize = 200 * 1024;

struct Scene {
    std::string root;
    std::string source;  // the save files to back up
    std::vector<std::u16string> files;
    companion::CompanionContext context;
    std::string saveFolder;

    Scene() {
        char pattern[] = "/tmp/velmarin-bench-save-XXXXXX";
        root = mkdtemp(pattern);
        source = root + "/source";
        fsys::create_directories(source);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        // Save data compresses like this: runs of few distinct values between numbers.
        std::mt19937 random(135);
        for (int i = 0; i <= kFiles; ++i) {
            const std::string name = i == kFiles ? "persists.cfg" : "save" + std::to_string(i) + ".sdt";
            std::string bytes(kFileSize, '\0');
            for (std::size_t at = 0; at < bytes.size(); ++at)
                bytes[at] = static_cast<char>(random() % 4 == 0 ? random() : at / 64);
            write(source + "/" + name, bytes);
            files.push_back(lumo::text::decodeFileName(source + "/" + name));
        }
        context.manufacturer = u"Bench";
        context.application = u"SaveData";
        context.saveFileExtension = u".sdt";
        saveFolder = lumo::text::encodeFileName(userdata::resolveSaveFolder(context).path);
    }
    ~Scene() { fsys::remove_all(root); }

    static void write(const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void runTask(userdata::Task& task) {
    task.start();
    while (task.isRunning()) usleep(200);
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::abort();
}

void BM_BackUp(benchmark::State& state) {
    const std::string zip = scene().root + "/ours.zip";
    for (auto _ : state) {
        userdata::PackSaveDataTask task(lumo::text::decodeFileName(zip), scene().files);
        runTask(task);
        if (!task.hasSucceeded()) state.SkipWithError("back-up failed");
    }
    state.counters["zip_bytes"] = static_cast<double>(fsys::file_size(zip));
}

void BM_BackUpInfoZip(benchmark::State& state) {
    const std::string zip = scene().root + "/infozip.zip";
    for (auto _ : state) {
        fsys::remove(zip);
        run("cd " + scene().source + " && /usr/bin/zip -q -6 -X -j " + zip + " *");
    }
    state.counters["zip_bytes"] = static_cast<double>(fsys::file_size(zip));
}

void BM_Restore(benchmark::State& state) {
    const std::u16string zip = lumo::text::decodeFileName(scene().root + "/ours.zip");
    if (!fsys::exists(scene().root + "/ours.zip")) {
        userdata::PackSaveDataTask task(zip, scene().files);
        runTask(task);
    }
    for (auto _ : state) {
        userdata::UnpackSaveDataTask task(scene().context, zip);
        runTask(task);
        if (!task.hasSucceeded()) state.SkipWithError("restore failed");
    }
}

void BM_RestoreInfoZip(benchmark::State& state) {
    const std::string zip = scene().root + "/infozip.zip";
    if (!fsys::exists(zip)) run("cd " + scene().source + " && /usr/bin/zip -q -6 -X -j " + zip + " *");
    const std::string out = scene().root + "/unzipped";
    for (auto _ : state) run("/usr/bin/unzip -q -o " + zip + " -d " + out);
}

// What the restore's flushes cost on their own: the same files written and flushed.
void BM_FlushOnly(benchmark::State& state) {
    const std::string folder = scene().root + "/flushed";
    fsys::create_directories(folder);
    const std::string bytes(kFileSize, 'f');
    for (auto _ : state) {
        for (int i = 0; i <= kFiles; ++i) {
            const std::string path = folder + "/" + std::to_string(i);
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
            fsync(fd);
            close(fd);
        }
    }
}

}  // namespace

BENCHMARK(BM_BackUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackUpInfoZip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestoreInfoZip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlushOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
