#pragma once
// Writing and reading object graphs in memory for the graph tests.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/code/ObjectStreamTOV5.h"
#include "scenario/vm/ObjectReader.h"
#include "scenario/vm/ObjectWriter.h"
#include "scenario/vm/ValueWalk.h"

namespace graphtest {

using Bytes = std::vector<std::uint8_t>;
using Writer = ystvm::ObjectWriter<tov::ObjectWriterTOV5Stream>;
using Reader = ystvm::ObjectReader<tov::ObjectReaderTOV5Stream>;
using TypesPtr = std::shared_ptr<ystvm::TypeManager>;

// Clears every reference the objects hold, so that cycles among them do not
// outlive the test.
inline void breakCycles(const std::vector<ystvm::ObjectPtr>& objects) {
    for (const ystvm::ObjectPtr& object : objects) {
        if (!object) continue;
        ystvm::releaseValueReferences(object.get(), 0, object->type().get());
        std::memset(object->data(), 0, object->size());
    }
}

// Objects that may refer to each other, released together.
struct Graph {
    std::vector<ystvm::ObjectPtr> objects;
    Graph() = default;
    Graph(Graph&&) = default;
    Graph& operator=(Graph&&) = default;
    ~Graph() { breakCycles(objects); }
    ystvm::Object* operator[](std::size_t i) const { return objects[i].get(); }
    ystvm::Object* add(ystvm::TypePtr type) {
        objects.push_back(ystvm::Object::create(std::move(type)));
        return objects.back().get();
    }
};

// The graph of the roots, written the way the variable manager writes it.
inline Bytes writeGraph(const TypesPtr& types, const std::vector<ystvm::Object*>& roots,
                        const tov::CodeSpace& space = {}) {
    lumo::io::ByteArrayOutputStream out;
    Writer writer(tov::ObjectWriterTOV5Stream(out, space, {}), types);
    for (ystvm::Object* root : roots) writer.addObject(root);
    writer.collectObjects();
    writer.collectTypes();
    writer.writeTypes();
    writer.writeObjects();
    return Bytes(out.data(), out.data() + out.size());
}

// Every object of a saved graph, converted and with fix-ups applied.
inline Graph readGraph(const Bytes& bytes, const TypesPtr& types, const tov::CodeSpace& space = {}) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    Reader reader(tov::ObjectReaderTOV5Stream(in, space, {}), types);
    reader.readTypes();
    reader.readObjects();
    reader.applyFixups();
    Graph graph;
    for (std::uint32_t i = 0; i < reader.objectCount(); ++i) graph.objects.push_back(reader.objectAt(i));
    return graph;
}

template <class T>
void put(ystvm::Object* object, std::uint32_t offset, T value) {
    std::memcpy(object->data() + offset, &value, sizeof value);
}

template <class T>
T get(const ystvm::Object* object, std::uint32_t offset) {
    T value;
    std::memcpy(&value, object->data() + offset, sizeof value);
    return value;
}

}  // namespace graphtest
