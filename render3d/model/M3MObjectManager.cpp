/*
 * Turns chunks into objects. readChunkHeader reads the five header fields, and createObject maps
 * the tag through the table to a new default object. loadObject either skips an unknown chunk's
 * bytes or loads the object, recursing through its children, and registers it by id afterwards.
 * findObject answers references from the objects registered so far.
 */
#include "render3d/model/M3MObjectManager.h"

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "render3d/model/M3MBone.h"
#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MFile.h"
#include "render3d/model/M3MMaterial.h"
#include "render3d/model/M3MMesh.h"
#include "render3d/model/M3MModel.h"

namespace lumo::gl::m3m {
namespace {

template <typename T>
std::shared_ptr<M3MObject> make() {
    return std::make_shared<T>();
}

struct ChunkKind {
    std::uint32_t tag;
    std::shared_ptr<M3MObject> (*create)();
};

// Every other tag ("AniS" among them) is skipped whole.
constexpr ChunkKind kChunkKinds[] = {
    {makeTag("McmF"), make<M3MFile>},
    {makeTag("McmV"), make<M3MFileVersion>},
    {makeTag("Modl"), make<M3MModel>},
    {makeTag("VtxB"), make<M3MVertexBuffer>},
    {makeTag("IdxB"), make<M3MIndexBuffer>},
    {makeTag("Mtrl"), make<M3MMaterial>},
    {makeTag("Bone"), make<M3MBone>},
    {makeTag("Mesh"), make<M3MMesh>},
    {makeTag("MSub"), make<M3MSubset>},
    {makeTag("BytA"), make<M3MByteArray>},
};

M3MChunkHeader readChunkHeader(io::InputStream& stream) {
    M3MChunkHeader header;
    header.tag = io::readUInt32(stream);
    header.id = io::readUInt32(stream);
    header.groupCount = io::readUInt32(stream);
    header.childrenSize = io::readUInt32(stream);
    header.payloadSize = io::readUInt32(stream);
    return header;
}

std::shared_ptr<M3MObject> createObject(std::uint32_t tag) {
    for (const ChunkKind& kind : kChunkKinds) {
        // Linear search of the table; the first matching tag wins, and no match gives an empty
        // pointer.
        if (kind.tag == tag) return kind.create();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<M3MObject> M3MObjectManagerConcrete::loadObject(io::InputStream& stream) {
    const M3MChunkHeader header = readChunkHeader(stream);
    std::shared_ptr<M3MObject> object = createObject(header.tag);
    // An unknown chunk's children are skipped unread, together with its payload, so only known
    // chunks count towards the nesting depth.
    if (!object) {
        io::skipFully(stream, header.childrenSize);
        io::skipFully(stream, header.payloadSize);
        return nullptr;
    }
    // The check comes before the increment. The outermost chunk sees depth 0, so 64 nested known
    // levels load, and a 65th, which sees 64, throws.
    if (depth_ >= kMaxNesting) io::throwIOFormatException();
    // The guard's destructor also runs when load throws, so the depth stays correct.
    struct Nesting {
        int& depth;
        ~Nesting() { --depth; }
    } nesting{++depth_};
    object->load(*this, stream, header);
    // Registration follows load, so children are registered before their parent. try_emplace
    // leaves an id that is already present with its first object.
    objects_.try_emplace(header.id, object);
    return object;
}

std::shared_ptr<M3MObject> M3MObjectManagerConcrete::findObject(std::uint32_t id) const {
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

}  // namespace lumo::gl::m3m
