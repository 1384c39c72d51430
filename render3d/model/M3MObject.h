#pragma once
// One chunk of a model file and the object it becomes. Every chunk starts with
// a 20-byte header (tag, id, group count, children size, payload size); the
// child groups follow it, each a count and that many whole chunks, and the
// payload comes last. A chunk may refer to any chunk that was read completely
// before the reference, by id, through the registry of the file being loaded.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/io/InputStream.h"
#include "platform/io/LittleEndian.h"
#include "render3d/math/Matrix4.h"

namespace lumo::gl::m3m {

using lumo::io::makeTag;

struct M3MChunkHeader {
    std::uint32_t tag = 0;
    std::uint32_t id = 0;
    std::uint32_t groupCount = 0;
    std::uint32_t childrenSize = 0;
    std::uint32_t payloadSize = 0;
};

struct M3MColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};

class M3MObjectManager;
class M3MBone;
class M3MMaterial;
class M3MVertexBuffer;
class M3MIndexBuffer;

class M3MObject {
public:
    // Names and texture names are at most this many bytes.
    static constexpr std::uint32_t kMaxNameLength = 0x100000;

    virtual ~M3MObject() = default;

    // Reads the child groups, handing every object they make to addChild,
    // then the payload, then validates. Every fault throws IOFormatException.
    void load(M3MObjectManager& registry, io::InputStream& stream, const M3MChunkHeader& header);

    const M3MChunkHeader& getHeader() const { return header_; }

protected:
    // Keeps a child or drops it; the base drops every child.
    virtual void addChild(const std::shared_ptr<M3MObject>& child);
    // The base skips the whole payload.
    virtual void readPayload();
    // Throws IOFormatException when the complete object is unusable; the base
    // accepts everything.
    virtual void validate() const;

    // The readers below work only inside readPayload.
    std::uint32_t readUInt32();
    float readFloat();
    std::string readName();
    M3MColor readColor();
    Matrix4 readMatrix();
    // An i32 id; -1 is no object. An id not registered yet throws.
    std::shared_ptr<M3MObject> readObjectRef();
    // As readObjectRef, and an object of another class throws.
    std::shared_ptr<M3MBone> readBoneRef();
    std::shared_ptr<M3MMaterial> readMaterialRef();
    std::shared_ptr<M3MVertexBuffer> readVertexBufferRef();
    std::shared_ptr<M3MIndexBuffer> readIndexBufferRef();

    io::InputStream& stream() { return *stream_; }

private:
    template <typename T>
    std::shared_ptr<T> readTypedRef();

    M3MChunkHeader header_;
    // Set only while the object loads.
    M3MObjectManager* registry_ = nullptr;
    io::InputStream* stream_ = nullptr;
};

}  // namespace lumo::gl::m3m
