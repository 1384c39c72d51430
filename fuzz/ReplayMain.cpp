// Replays the committed inputs of one fuzz harness: every file of the folder
// named on the command line goes once through the entry point of the harness
// named before it. A reader that crashes, hangs or trips a sanitizer fails the
// test. Every harness is in this one program under the name
// velmarinReplay_<name> (fuzz/CMakeLists.txt), listed in ReplayHarnesses.inc.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

// A harness's suppressions for the leak checker are its own: only some define
// them, so the names are weak.
#define VELMARIN_REPLAY_HARNESS(name)                                                 \
    extern "C" int velmarinReplay_##name(const std::uint8_t* data, std::size_t size); \
    extern "C" [[gnu::weak]] const char* velmarinReplayLeaks_##name();
#include "ReplayHarnesses.inc"
#undef VELMARIN_REPLAY_HARNESS

namespace {

struct Harness {
    std::string_view name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
    const char* (*leakSuppressions)();  // null where the harness has none
};

const Harness kHarnesses[] = {
#define VELMARIN_REPLAY_HARNESS(name) {#name, velmarinReplay_##name, velmarinReplayLeaks_##name},
#include "ReplayHarnesses.inc"
#undef VELMARIN_REPLAY_HARNESS
};

const Harness* replayed = nullptr;

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s <harness> <corpus folder>\nharnesses:", program);
    for (const Harness& harness : kHarnesses) std::fprintf(stderr, " %.*s", static_cast<int>(harness.name.size()),
                                                          harness.name.data());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

// The leak checker reads its suppressions when it checks, at the end of the
// run: those of the harness that ran.
extern "C" const char* __lsan_default_suppressions() {
    return replayed && replayed->leakSuppressions ? replayed->leakSuppressions() : "";
}

int main(int argc, char** argv) {
    if (argc < 3) return usage(argv[0]);
    for (const Harness& h : kHarnesses)
        if (h.name == argv[1]) replayed = &h;
    if (replayed == nullptr) return usage(argv[0]);
    const Harness* harness = replayed;

    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[2], ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        harness->testOneInput(bytes.data(), bytes.size());
        ++count;
    }
    // An empty input is always worth one run.
    harness->testOneInput(nullptr, 0);
    std::printf("%d inputs replayed\n", count);
    return 0;
}
