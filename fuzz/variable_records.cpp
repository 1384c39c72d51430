// Fuzzes the saved records of the scenario's variables and of the random
// generator. The first byte chooses the record: 0 "VarG" (then three saved
// executor references), 1 "VarS", 2 the generator's state; the rest is the record.

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/RandomGenerator.h"
#include "scenario/file/SecFormat.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/ValueWalk.h"
#include "tests/support/ScenarioBuilder.h"

namespace {

// A scenario with resources, a "___ResourceId" type and variables of records,
// arrays and both reference kinds, fed chunk by chunk to a reader.
std::unique_ptr<tov::SecReader> variablesScenario() {
    using velmarin::test::TypeNode;
    // The scenario is built once as a whole file and then split back into chunks below, so the
    // reader is fed through its chunk dispatch rather than a file path.
    const std::vector<std::uint8_t> file =
        velmarin::test::ScenarioBuilder()
            .codePages(932, 932, 1200)
            .resources({{"bg", "image", "file-sgf", {{"path", std::string("bg.sgf")}}},
                        {"se", "audio", "file-war", {{"path", std::string("se.war")}}}})
            .types({{"i32", TypeNode::primitive(2)},
                    {"___ResourceId", TypeNode::primitive(2)},
                    {"Game", TypeNode::record({{"n", TypeNode::reference(0)},
                                               {"res", TypeNode::reference(1)},
                                               {"text", TypeNode::primitive(6)},
                                               {"list", TypeNode::array(TypeNode::reference(1), 3)},
                                               {"link", TypeNode::primitive(7)}})},
                    {"System", TypeNode::record({{"seen", TypeNode::reference(0)}, {"d", TypeNode::primitive(5)}})},
                    {"Frame", TypeNode::record({{"v", TypeNode::reference(0)}})}})
            .variables(2, 3)
            .build();
    auto reader = std::make_unique<tov::SecReader>();
    lumo::io::MemoryInputStream in(file.data(), file.data() + file.size());
    // The header is consumed unchecked; the chunk loop starts right after it.
    tov::readSecHeader(in);
    for (;;) {
        const std::uint32_t tag = lumo::io::readUInt32(in);
        // Each chunk is a 32-bit tag, a 32-bit length and that many body bytes; an empty body
        // skips the read.
        std::vector<std::uint8_t> body(lumo::io::readUInt32(in));
        if (!body.empty()) in.read(body.data(), body.size());
        // The end tag returns the reader before any dispatch, so every chunk but the end reaches
        // the reader.
        if (tag == tov::kTagEnd) return reader;
        reader->dispatchChunk(tag, std::move(body));
    }
}

// Loaded variables may refer to themselves; open every cycle reachable from
// them so that nothing leaks.
void openCycles(const tov::VariableManager& vars) {
    // The walk starts from the game variables, the system variables and each frame's object.
    std::vector<ystvm::ObjectPtr> pending = {vars.gameVariables(), vars.systemVariables()};
    for (const tov::AutoFrame& frame : vars.frames()) pending.push_back(frame.object);
    std::vector<ystvm::ObjectPtr> reached;
    std::unordered_set<ystvm::Object*> seen;
    while (!pending.empty()) {
        ystvm::ObjectPtr object = std::move(pending.back());
        pending.pop_back();
        // A null or already seen object is skipped, so a cycle ends the walk instead of looping;
        // seen keys on raw pointers while reached holds the owning pointers, keeping each object
        // alive until the second pass.
        if (!object || !seen.insert(object.get()).second) continue;
        ystvm::forEachReferencedObject(object->data(), 0, object->type().get(),
                                       [&](ystvm::Object* next) { pending.emplace_back(next); });
        reached.push_back(std::move(object));
    }
    // Releasing waits until the walk is done, so no object the walk still needs loses its
    // references; each object's bytes are then zeroed.
    for (const ystvm::ObjectPtr& object : reached) {
        ystvm::releaseValueReferences(object.get(), 0, object->type().get());
        std::memset(object->data(), 0, object->size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process and shared by every input.
    static const std::unique_ptr<tov::SecReader> reader = variablesScenario();
    if (size == 0) return 0;
    lumo::io::MemoryInputStream in(data + 1, data + size);
    tov::VariableManager vars(*reader);
    tov::RandomGenerator random;
    try {
        // A first byte above 2 matches no case: nothing loads, and only the fresh variables are
        // walked.
        switch (data[0]) {
        case 0:
            if (vars.gameContext().load(in)) {
                // Only after a game record loads are three value references read from the rest of
                // the input, and each is set to 1.
                for (int i = 0; i < 3; ++i) tov::setIntValue(vars.readValueRef(in), 1);
            }
            break;
        case 1:
            vars.systemContext().load(in);
            break;
        case 2:
            random.load(in);
            // The generator is stepped once on the loaded state.
            random.next();
            break;
        }
    } catch (const lumo::io::IOException&) {
    }
    // Runs on every path, including a load that threw partway, since whatever it built before the
    // throw is still reachable.
    openCycles(vars);
    return 0;
}
