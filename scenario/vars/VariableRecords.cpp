// The saved records of the variables: "VarG" and "VarS".

#include <cstring>
#include <utility>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/code/ObjectStreamTOV5.h"
#include "scenario/file/ResourceRef.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/ObjectReader.h"
#include "scenario/vm/ObjectWriter.h"
#include "scenario/vm/VMException.h"

namespace tov {

namespace {

using GraphWriter = ystvm::ObjectWriter<ObjectWriterTOV5Stream>;
using GraphReader = ystvm::ObjectReader<ObjectReaderTOV5Stream>;

// Tags written before each graph. A load whose tag does not match returns false before any graph
// reader is built.
constexpr std::string_view kGameTag = "VarG";
constexpr std::string_view kSystemTag = "VarS";

void requireInt32(const ystvm::Type* type) {
    // The resource id is copied as 4 raw bytes, so the hooks refuse any slot that is not an int32
    // primitive. The VMException reaches the record's handler and leaves as IOException.
    const auto* primitive = dynamic_cast<const ystvm::PrimitiveType*>(type);
    if (!primitive || primitive->kind() != ystvm::kKindInt32) ystvm::raise(kResourceIdNotInt32Message);
}

// Resource variables are saved by the resource's name, so that a rebuilt
// scenario whose resources were renumbered still finds them.
void installResourceHook(GraphWriter& writer, const ystvm::TypeManager* types, const SecReader& reader) {
    // A scenario without a "___ResourceId" type installs no hook, and the graph writer handles
    // every type its default way.
    if (!types) return;
    const ystvm::TypePtr type = types->lookupType(kResourceIdTypeName);
    if (!type) return;
    writer.setHook(type.get(), [&reader](ObjectWriterTOV5Stream& stream, ystvm::Object* object, std::uint32_t offset,
                                         const ystvm::Type* valueType) {
        requireInt32(valueType);
        std::int32_t index;
        // memcpy reads the 4 bytes without assuming the slot is aligned for int32.
        std::memcpy(&index, object->data() + offset, sizeof index);
        writeResourceRef(stream.output(), index, reader);
    });
}

void installResourceHook(GraphReader& graph, const ystvm::TypeManager* types, const SecReader& reader) {
    if (!types) return;
    const ystvm::TypePtr type = types->lookupType(kResourceIdTypeName);
    if (!type) return;
    graph.setHook(type.get(), [&reader](ObjectReaderTOV5Stream& stream, ystvm::Object* object, std::uint32_t offset,
                                        const ystvm::Type* saved, const ystvm::Type* current) {
        // Both the saved type and the current scenario's type must be int32, since the looked-up
        // index is written back as 4 bytes into the current object.
        requireInt32(current);
        requireInt32(saved);
        const std::int32_t index = readResourceRef(stream.input(), reader);
        std::memcpy(object->data() + offset, &index, sizeof index);
    });
}

void writeGraph(GraphWriter& writer) {
    // Types precede objects in the stream, matching readGraph, which reads types first.
    writer.collectObjects();
    writer.collectTypes();
    writer.writeTypes();
    writer.writeObjects();
}

// A record that fails after this point releases everything the graph
// reader built (GraphReader::discard), cycles included.
void readGraph(GraphReader& graph) {
    // The order mirrors writeGraph: types, then objects, then applyFixups.
    graph.readTypes();
    graph.readObjects();
    graph.applyFixups();
}

}  // namespace

bool VariableManager::GameContextProxy::reset() {
    // Reset reports success; a VMException from a bad variable type index still propagates to the
    // caller.
    owner_.resetGameVariables();
    return true;
}

void VariableManager::GameContextProxy::save(lumo::io::OutputStream& out) { owner_.saveGame(out); }

bool VariableManager::GameContextProxy::load(lumo::io::InputStream& in) { return owner_.loadGame(in); }

bool VariableManager::SystemContextProxy::reset() {
    owner_.resetSystemVariables();
    return true;
}

void VariableManager::SystemContextProxy::save(lumo::io::OutputStream& out) { owner_.saveSystem(out); }

bool VariableManager::SystemContextProxy::load(lumo::io::InputStream& in) { return owner_.loadSystem(in); }

// Layout: tag, object graph, next frame id, frame count and frame ids, then the reference count
// and each live reference's path. Object 0 is the game variables and objects 1 to n are the
// frames.
void VariableManager::saveGame(lumo::io::OutputStream& out) {
    try {
        writeRecordTag(out, kGameTag);
        GraphWriter writer(ObjectWriterTOV5Stream(out, *reader_), types_);
        installResourceHook(writer, types_.get(), *reader_);
        writer.addObject(gameVariables_.get());
        // The record names frame i by object i: a frame whose object is null
        // or shared could not be told apart after a load, so such a state is
        // not saved at all.
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            // With two frames, addObject must answer 1 and then 2.
            if (writer.addObject(frames_[i].object.get()) != static_cast<std::int32_t>(i + 1))
                throw lumo::io::IOException();
        }
        // Reference objects are added after the frames so frame indices stay 1 to n. A reference
        // into an object already added shares that object's index.
        for (const ystvm::ValueRef* at = liveHead_.next(); at != &liveHead_; at = at->next())
            writer.addObject(at->object());
        writeGraph(writer);

        // Written as uint64 but read back with readInt64 and a cast, which gives the same bits
        // back.
        lumo::io::writeUInt64(out, nextFrameId_);
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(frames_.size()));
        for (const AutoFrame& frame : frames_) lumo::io::writeUInt64(out, frame.id);

        // The count and the paths follow the same ring walk as writeValueRef, so position i here
        // is claimed by index i in readValueRef.
        lumo::io::writeUInt32(out, liveReferenceCount());
        for (const ystvm::ValueRef* at = liveHead_.next(); at != &liveHead_; at = at->next())
            writer.writeReference(at->target());
    } catch (const ystvm::VMException&) {
        throw lumo::io::IOException();
    }
    // Reached only when the save succeeds: unclaimed loaded entries from the last load stop
    // holding their objects. A failed save throws first and keeps them.
    loadedReferences_.clear();
}

bool VariableManager::loadGame(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kGameTag)) return false;
    // Built outside the try so both handlers can call discard on it.
    GraphReader graph(ObjectReaderTOV5Stream(in, *reader_), types_);
    try {
        installResourceHook(graph, types_.get(), *reader_);
        readGraph(graph);
        // Object 0 is the game variables, which saveGame added first.
        ystvm::ObjectPtr gameVariables = graph.objectAt(0);
        if (!gameVariables) lumo::io::throwIOFormatException();

        // Taken as written, 0 included.
        const auto nextFrameId = static_cast<std::uint64_t>(lumo::io::readInt64(in));
        const std::uint32_t frameCount = lumo::io::readUInt32(in);
        // Every frame owns an object of the table, so the table bounds the count.
        if (frameCount >= graph.objectCount()) lumo::io::throwIOFormatException();
        std::vector<AutoFrame> frames;
        frames.reserve(frameCount);
        for (std::uint32_t i = 1; i <= frameCount; ++i) {
            const auto id = static_cast<std::uint64_t>(lumo::io::readInt64(in));
            frames.push_back(AutoFrame{id, graph.objectAt(i)});
        }

        // Each reference takes at least one byte; the list grows only as
        // they are read.
        const std::uint32_t referenceCount = lumo::io::readUInt32(in);
        std::vector<LoadedTarget> references;
        for (std::uint32_t i = 0; i < referenceCount; ++i) {
            const ystvm::LoadedReference path = graph.readReference();
            // A negative object index is a null reference. It keeps its place in the list so that
            // later positions still match the saved ring.
            if (path.object < 0) {
                references.emplace_back();
                continue;
            }
            ystvm::ObjectPtr object = graph.objectAt(path.object);
            // A path to an object the graph lacks aborts the load through the VMException handler
            // below.
            if (!object) throw ystvm::VMException("");
            references.push_back(LoadedTarget{std::move(object), path.offset, path.type});
        }

        // The roots are the game variables, each frame's object and each loaded reference's
        // object.
        std::vector<ystvm::Object*> roots{gameVariables.get()};
        for (const AutoFrame& frame : frames) roots.push_back(frame.object.get());
        for (const LoadedTarget& target : references) roots.push_back(target.object.get());
        graph.discardUnreachable(roots);

        // The manager is changed only after every part is read, so a failed load leaves the
        // variables, frames and references as they were. The innermost loaded frame becomes
        // current.
        gameVariables_ = std::move(gameVariables);
        nextFrameId_ = nextFrameId;
        frames_ = std::move(frames);
        currentFrame_ = frames_.empty() ? kNoFrame : frames_.size() - 1;
        loadedReferences_ = std::move(references);
        return true;
    } catch (const ystvm::VMException&) {
        // On any failure the graph reader discards what it built before the exception leaves. VM
        // faults leave as IOException; other exceptions pass through unchanged.
        graph.discard();
        throw lumo::io::IOException();
    } catch (...) {
        graph.discard();
        throw;
    }
}

void VariableManager::saveSystem(lumo::io::OutputStream& out) {
    // The same scheme as the game record without frames or references: the tag, then a graph whose
    // object 0 is the system variables.
    try {
        writeRecordTag(out, kSystemTag);
        GraphWriter writer(ObjectWriterTOV5Stream(out, *reader_), types_);
        installResourceHook(writer, types_.get(), *reader_);
        writer.addObject(systemVariables_.get());
        writeGraph(writer);
    } catch (const ystvm::VMException&) {
        throw lumo::io::IOException();
    }
}

bool VariableManager::loadSystem(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kSystemTag)) return false;
    GraphReader graph(ObjectReaderTOV5Stream(in, *reader_), types_);
    try {
        installResourceHook(graph, types_.get(), *reader_);
        readGraph(graph);
        ystvm::ObjectPtr systemVariables = graph.objectAt(0);
        if (!systemVariables) lumo::io::throwIOFormatException();
        // Only the system variables are a root here.
        graph.discardUnreachable({systemVariables.get()});
        systemVariables_ = std::move(systemVariables);
        return true;
    } catch (const ystvm::VMException&) {
        graph.discard();
        throw lumo::io::IOException();
    } catch (...) {
        graph.discard();
        throw;
    }
}

}  // namespace tov
