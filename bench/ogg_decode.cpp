// Decoding a five-minute stereo Ogg Vorbis file to a sink with the engine's
// Ogg reader, next to oggdec writing raw samples to /dev/null, so the two
// times come from the same run on the same machine. Both decode with
// vorbisfile; the difference is what the reader adds around it. The file is
// made once by sox and oggenc and kept in the temporary folder.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "media/audio/OggFileReader.h"
#include "platform/text/Utf8.h"

extern char** environ;

namespace {

constexpr std::uint32_t kFrames = 300 * 44100;

int run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string& oggFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = tmp && *tmp ? tmp : "/tmp";
        const std::string ogg = folder + "/velmarin-bench-5min.ogg";
        struct stat st {};
        if (stat(ogg.c_str(), &st) == 0) return ogg;
        const std::string wav = folder + "/velmarin-bench-5min.wav";
        run({"/usr/bin/sox", "-r", "44100", "-c", "2", "-n", "-b", "16", wav, "synth", "300", "sine", "200-3000",
             "pinknoise", "vol", "0.5"});
        run({"/usr/bin/oggenc", "--quiet", "-q", "4", "-o", ogg + ".part", wav});
        std::rename((ogg + ".part").c_str(), ogg.c_str());
        std::remove(wav.c_str());
        return ogg;
    }();
    return path;
}

void BM_OggFileReader(benchmark::State& state) {
    const std::u16string path = lumo::text::utf8ToUtf16(oggFile());
    std::vector<std::uint8_t> sink(64 * 1024);
    std::uint64_t frames = 0;
    for (auto _ : state) {
        lumo::audio::OggFileReader reader;
        if (!reader.open(path)) {
            state.SkipWithError("the file does not open");
            break;
        }
        std::size_t delivered = 0;
        std::uint64_t bytes = 0;
        do {
            reader.read(sink.data(), sink.size(), &delivered);
            benchmark::DoNotOptimize(sink.data());
            bytes += delivered;
        } while (delivered == sink.size());
        frames = bytes / 4;
    }
    if (frames != kFrames) state.SkipWithError("wrong frame count");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_OggFileReader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Oggdec(benchmark::State& state) {
    const std::string& path = oggFile();
    for (auto _ : state) {
        if (run({"/usr/bin/oggdec", "--quiet", "-R", "-o", "/dev/null", path}) != 0) {
            state.SkipWithError("oggdec failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_Oggdec)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
