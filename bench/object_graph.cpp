// Saving and loading a graph of 1,000,000 small objects: a chain of records,
// each holding numbers and a reference to the next, as scenario variables
// holding a long list would be saved.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/code/ObjectStreamTOV5.h"
#include "scenario/vm/ObjectReader.h"
#include "scenario/vm/ObjectWriter.h"

namespace {

constexpr std::uint32_t kObjects = 1000000;

// Both the writer and the reader build their types here, so the "Node" record has the same
// members, in the same order, on both sides.
std::shared_ptr<ystvm::TypeManager> nodeTypes() {
    auto types = std::make_shared<ystvm::TypeManager>();
    types->registerType(std::make_shared<ystvm::RecordType>(std::vector<ystvm::RecordType::Member>{
                            {"id", std::make_shared<ystvm::PrimitiveType>(ystvm::kKindInt32)},
                            {"value", std::make_shared<ystvm::PrimitiveType>(ystvm::kKindDouble)},
                            {"next", std::make_shared<ystvm::PrimitiveType>(ystvm::kKindObjectRef)}}),
                        "Node");
    return types;
}

// The constructor writes id at byte 0, value at byte 4 and next at byte 12 of each node's data;
// node 3, for example, holds id 3 and value 1.5.
struct Chain {
    std::shared_ptr<ystvm::TypeManager> types = nodeTypes();
    std::vector<ystvm::ObjectPtr> nodes;

    Chain() {
        const ystvm::TypePtr node = types->findType("Node");
        nodes.reserve(kObjects);
        for (std::uint32_t i = 0; i < kObjects; ++i) {
            nodes.push_back(ystvm::Object::create(node));
            const auto id = static_cast<std::int32_t>(i);
            const double value = i * 0.5;
            std::memcpy(nodes.back()->data(), &id, 4);
            std::memcpy(nodes.back()->data() + 4, &value, 8);
        }
        // Each node points to the one after it; the last node's reference is never stored.
        for (std::uint32_t i = 0; i + 1 < kObjects; ++i)
            ystvm::PackedObjectPtr(nodes[i]->data() + 12).store(nodes[i + 1].get());
    }
};

// Only the head node is added; the calls then run in order: collect objects, collect types, write
// types, write objects, which is the order the reader reads them back.
void write(const Chain& chain, lumo::io::ByteArrayOutputStream& out) {
    ystvm::ObjectWriter<tov::ObjectWriterTOV5Stream> writer(tov::ObjectWriterTOV5Stream(out, {}, {}), chain.types);
    writer.addObject(chain.nodes.front().get());
    writer.collectObjects();
    writer.collectTypes();
    writer.writeTypes();
    writer.writeObjects();
}

// The chain is built once, outside the timed loop, and each iteration writes into a fresh stream.
void BM_WriteGraph(benchmark::State& state) {
    const Chain chain;
    for (auto _ : state) {
        lumo::io::ByteArrayOutputStream out;
        write(chain, out);
        benchmark::DoNotOptimize(out.data());
        state.counters["bytes"] = static_cast<double>(out.size());
    }
    // Five iterations, for example, report 5,000,000 items.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WriteGraph)->Unit(benchmark::kMillisecond);

// The bytes are written once, and the chain is freed at the end of the inner scope, before any
// timing starts.
void BM_ReadGraph(benchmark::State& state) {
    lumo::io::ByteArrayOutputStream out;
    {
        const Chain chain;
        write(chain, out);
    }
    const auto types = nodeTypes();
    for (auto _ : state) {
        lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
        // The reader lives in a unique_ptr so it can be destroyed inside the paused stretch, not
        // at the end of the timed body.
        auto reader = std::make_unique<ystvm::ObjectReader<tov::ObjectReaderTOV5Stream>>(
            tov::ObjectReaderTOV5Stream(in, {}, {}), types);
        reader->readTypes();
        reader->readObjects();
        reader->applyFixups();
        benchmark::DoNotOptimize(reader->objectAt(0));
        state.PauseTiming();
        reader.reset();  // releasing the chain is not part of loading
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ReadGraph)->Unit(benchmark::kMillisecond);

}  // namespace
