// Decoding one 20 MB payload with the engine's LZ decoder and with zlib's
// inflate, so the two rates come from the same run on the same machine. The
// payload mixes text (words drawn from the licence texts Debian ships) with
// 24-bit image rows (gradients with noise), like a scenario's packed chunks and
// packed images.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/util/LzDecompressor.h"
#include "tests/support/LzWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kPayloadSize = 20 * 1000 * 1000;

Bytes makePayload() {
    std::vector<std::string> words;
    for (const char* name : {"/usr/share/common-licenses/GPL-3", "/usr/share/common-licenses/Apache-2.0"}) {
        std::ifstream in(name);
        std::string w;
        while (in >> w) words.push_back(w);
    }
    if (words.empty()) words = {"the", "engine", "reads", "packed", "chunks"};

    std::mt19937 rng(2026);
    Bytes out;
    out.reserve(kPayloadSize);
    while (out.size() < kPayloadSize) {
        // About 64 KiB of text ...
        for (std::size_t start = out.size(); out.size() - start < 65536;) {
            const std::string& w = words[rng() % words.size()];
            out.insert(out.end(), w.begin(), w.end());
            out.push_back(rng() % 12 == 0 ? '\n' : ' ');
        }
        // ... then an image strip of 64 rows of 340 pixels.
        const unsigned shade = rng() % 256;
        for (unsigned y = 0; y < 64; ++y)
            for (unsigned x = 0; x < 340; ++x)
                for (unsigned c = 0; c < 3; ++c)
                    out.push_back(static_cast<std::uint8_t>(shade + x / 4 + y * c + (rng() % 8 == 0 ? rng() % 3 : 0)));
    }
    out.resize(kPayloadSize);
    return out;
}

const Bytes& payload() {
    static const Bytes p = makePayload();
    return p;
}

void BM_LzDecode(benchmark::State& state) {
    const Bytes& plain = payload();
    static const Bytes packed = velmarin::test::compressLz(plain);
    Bytes out(plain.size());
    for (auto _ : state) {
        std::size_t written = 0;
        lumo::util::decompressLz(packed, out, &written, nullptr);
        benchmark::DoNotOptimize(out.data());
        if (written != plain.size()) state.SkipWithError("short output");
    }
    if (out != plain) state.SkipWithError("output differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
    state.counters["packed_ratio"] = static_cast<double>(packed.size()) / static_cast<double>(plain.size());
}
BENCHMARK(BM_LzDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Bytes& plain = payload();
    static const Bytes packed = [&] {
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        Bytes p(size);
        compress2(p.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
        p.resize(size);
        return p;
    }();
    Bytes out(plain.size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != plain) state.SkipWithError("output differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
    state.counters["packed_ratio"] = static_cast<double>(packed.size()) / static_cast<double>(plain.size());
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

}  // namespace
