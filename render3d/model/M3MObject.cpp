/*
 * Loads one chunk into its object. load binds the registry and stream, passes each child the
 * registry makes to addChild, then lets readPayload consume the payload and validate check the
 * result. The protected readers decode payload fields and resolve id references through the
 * registry, so they depend on the binding that load sets and clears.
 */
#include "render3d/model/M3MObject.h"

#include <bit>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "render3d/model/M3MBone.h"
#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MMaterial.h"
#include "render3d/model/M3MObjectManager.h"

namespace lumo::gl::m3m {

void M3MObject::load(M3MObjectManager& registry, io::InputStream& stream, const M3MChunkHeader& header) {
    // The guard clears both pointers on a normal return and on a throw, so no object keeps
    // pointers to the stream or registry after its own load ends.
    struct LoadScope {
        M3MObject& object;
        ~LoadScope() {
            object.registry_ = nullptr;
            object.stream_ = nullptr;
        }
    } scope{*this};
    header_ = header;
    registry_ = &registry;
    stream_ = &stream;

    // Each group is a count followed by that many whole chunks; a chunk of an unknown tag gives an
    // empty pointer and never reaches addChild.
    for (std::uint32_t group = 0; group < header.groupCount; ++group) {
        const std::uint32_t count = io::readUInt32(stream);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (auto child = registry.loadObject(stream)) addChild(child);
        }
    }
    // The payload follows all child groups in the stream, so it can only be read once every group
    // has been consumed.
    readPayload();
    validate();
}

void M3MObject::addChild(const std::shared_ptr<M3MObject>&) {}

// Skipping by the header's size leaves the stream at the next chunk when a subclass does not read
// its payload.
void M3MObject::readPayload() { io::skipFully(stream(), header_.payloadSize); }

void M3MObject::validate() const {}

std::uint32_t M3MObject::readUInt32() { return io::readUInt32(stream()); }

// bit_cast reinterprets the stored 32 bits as a float; no numeric conversion happens.
float M3MObject::readFloat() { return std::bit_cast<float>(io::readUInt32(stream())); }

std::string M3MObject::readName() { return io::readString(stream(), kMaxNameLength); }

M3MColor M3MObject::readColor() {
    M3MColor c;
    c.red = readFloat();
    c.green = readFloat();
    c.blue = readFloat();
    c.alpha = readFloat();
    return c;
}

Matrix4 M3MObject::readMatrix() {
    Matrix4 matrix;
    for (float& e : matrix.m) e = readFloat();
    return matrix;
}

std::shared_ptr<M3MObject> M3MObject::readObjectRef() {
    const std::int32_t id = io::readInt32(stream());
    // Objects are registered only after they finish loading, so an id of a chunk still loading,
    // such as the one reading it, is not found and throws.
    if (id == -1) return nullptr;
    auto object = registry_->findObject(static_cast<std::uint32_t>(id));
    if (!object) io::throwIOFormatException();
    return object;
}

template <typename T>
std::shared_ptr<T> M3MObject::readTypedRef() {
    auto object = readObjectRef();
    if (!object) return nullptr;
    // The cast shares ownership with the registry's object; an object of another class gives an
    // empty pointer, which throws.
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed) io::throwIOFormatException();
    return typed;
}

std::shared_ptr<M3MBone> M3MObject::readBoneRef() { return readTypedRef<M3MBone>(); }
std::shared_ptr<M3MMaterial> M3MObject::readMaterialRef() { return readTypedRef<M3MMaterial>(); }
std::shared_ptr<M3MVertexBuffer> M3MObject::readVertexBufferRef() { return readTypedRef<M3MVertexBuffer>(); }
std::shared_ptr<M3MIndexBuffer> M3MObject::readIndexBufferRef() { return readTypedRef<M3MIndexBuffer>(); }

}  // namespace lumo::gl::m3m
