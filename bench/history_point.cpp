// Recording a history point, as clearing the text does at every page on the
// main thread: every game holder saved into a new block and the block pushed
// on the rewind history (limit 4, so the oldest goes each time), for a state
// of 256 KiB and of 4 MiB, next to memcpy of the same bytes into a new
// buffer. The point should stay well under a millisecond at 256 KiB.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/context/ContextManager.h"
#include "platform/io/ByteArrayOutputStream.h"

namespace {

// A game holder whose record is its bytes, written in pieces as holders
// write theirs (a tag and a few fields, then a large block).
class BlobHolder final : public tov::ContextHolder {
public:
    explicit BlobHolder(std::size_t size) : bytes_(size) {
        for (std::size_t i = 0; i < size; ++i) bytes_[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    }
    bool reset() override { return true; }
    void save(lumo::io::OutputStream& out) override {
        tov::writeRecordTag(out, "BLOB");
        out.write(bytes_.data(), bytes_.size());
    }
    bool load(lumo::io::InputStream&) override { return true; }

private:
    std::vector<std::uint8_t> bytes_;
};

void BM_RecordHistoryPoint(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    tov::ContextManager manager;
    manager.setHistoryLimit(4);
    // The state split over several holders, as the game's is.
    std::vector<std::unique_ptr<BlobHolder>> holders;
    for (int i = 0; i < 8; ++i) {
        holders.push_back(std::make_unique<BlobHolder>(size / 8));
        manager.addGameHolder(holders.back().get());
    }
    for (auto _ : state)
        if (!manager.recordHistoryPoint()) state.SkipWithError("the capture failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_RecordHistoryPoint)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

void BM_MemcpyNewBuffer(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> source(size, 0x5A);
    for (auto _ : state) {
        auto copy = std::make_unique<std::uint8_t[]>(size);
        std::memcpy(copy.get(), source.data(), size);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_MemcpyNewBuffer)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
