/*
 * Turns model descriptions into chunk-tree files: each builder writes a chunk's payload with
 * ByteWriter and wraps it in a ModelChunk, and writeTo serialises a chunk and, recursively, its
 * groups. writeModel places a TestModel's buffers, materials, bones and mesh under one model chunk
 * beside a version chunk. It gives them the fixed ids of Ids, so references between chunks are
 * known before any is written. The two sample models fill a TestModel and store its written file
 * in it.
 */
#include "tests/support/ModelWriter.h"

#include <utility>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

ByteWriter& matrixFields(ByteWriter& w, const ModelMatrix& m) {
    for (float e : m) w.f32(e);
    return w;
}

ByteWriter& colorFields(ByteWriter& w, const ModelColor& c) {
    for (float e : c) w.f32(e);
    return w;
}

// Writes the length as a u32, then the characters with no terminating zero.
ByteWriter& nameField(ByteWriter& w, const std::string& s) {
    return w.u32(static_cast<std::uint32_t>(s.size())).ascii(s);
}

// Takes the writer by value; callers move a filled temporary in, and its bytes become the payload.
ModelChunk chunk(const char* tag, std::uint32_t id, ByteWriter payload) { return anyChunk(tag, id, payload.take()); }

// Chunks refer to each other by these ids: a mesh names buffers 11 and 13, a subset names material
// 20 + index, and a bone names its parent as 30 + index.
enum Ids : std::uint32_t {
    kFileId = 0, kVersionId = 1, kModelId = 2, kVertexDataId = 10, kVertexBufferId = 11, kIndexDataId = 12,
    kIndexBufferId = 13, kFirstMaterialId = 20, kFirstBoneId = 30, kMeshId = 40, kFirstSubsetId = 41,
};

}  // namespace

// Each call adds a further group, so two calls give a group count of 2.
ModelChunk& ModelChunk::group(std::vector<ModelChunk> children) {
    groups.push_back(std::move(children));
    return *this;
}

// The 20-byte header is tag, id, group count, children size and payload size. The children size
// sits 12 bytes in; it is written as 0 until the children are out, then patched. It counts each
// group's u32 count and its chunks' whole bytes, but not the header or the payload: one group of
// one child with an 8-byte payload gives 4 + 28 = 32.
void ModelChunk::writeTo(ByteWriter& w) const {
    const std::size_t header = w.size();
    w.tag(tag).u32(id);
    // Overrides that are set are written as given while the real content still follows, so the
    // header can contradict it.
    w.u32(groupCount.value_or(static_cast<std::uint32_t>(groups.size())));
    w.u32(0).u32(payloadSize.value_or(static_cast<std::uint32_t>(payload.size())));
    const std::size_t children = w.size();
    for (const auto& g : groups) {
        w.u32(static_cast<std::uint32_t>(g.size()));
        for (const auto& child : g) child.writeTo(w);
    }
    w.patchU32(header + 12, childrenSize.value_or(static_cast<std::uint32_t>(w.size() - children)));
    // The payload comes after the children, not right after the header.
    w.bytes(payload);
}

std::vector<std::uint8_t> ModelChunk::bytes() const {
    ByteWriter w;
    writeTo(w);
    return w.take();
}

ModelChunk anyChunk(const std::string& tag, std::uint32_t id, std::vector<std::uint8_t> payload) {
    ModelChunk c;
    c.tag = tag;
    c.id = id;
    c.payload = std::move(payload);
    return c;
}

ModelChunk fileChunk(std::uint32_t id, std::vector<ModelChunk> children) {
    return chunk("McmF", id, {}).group(std::move(children));
}

ModelChunk versionChunk(std::uint32_t id, std::uint32_t version, std::uint32_t second) {
    return chunk("McmV", id, std::move(ByteWriter().u32(version).u32(second)));
}

ModelChunk modelChunk(std::uint32_t id, std::int32_t bone, std::vector<ModelChunk> children) {
    ModelChunk c = chunk("Modl", id, std::move(ByteWriter().i32(bone)));
    if (!children.empty()) c.group(std::move(children));
    return c;
}

ModelChunk byteArrayChunk(std::uint32_t id, std::vector<std::uint8_t> bytes) {
    return chunk("BytA", id, std::move(ByteWriter().bytes(bytes)));
}

ModelChunk vertexBufferChunk(std::uint32_t id, std::uint32_t format, std::uint32_t stride, std::uint32_t count,
                             std::optional<ModelChunk> data) {
    ModelChunk c = chunk("VtxB", id, std::move(ByteWriter().u32(format).u32(stride).u32(count)));
    if (data) c.group({std::move(*data)});
    return c;
}

ModelChunk indexBufferChunk(std::uint32_t id, std::uint32_t indexSize, std::uint32_t count,
                            std::optional<ModelChunk> data) {
    ModelChunk c = chunk("IdxB", id, std::move(ByteWriter().u32(indexSize).u32(count)));
    if (data) c.group({std::move(*data)});
    return c;
}

ModelChunk materialChunk(std::uint32_t id, const ModelMaterial& material) {
    ByteWriter w;
    nameField(w, material.name);
    colorFields(w, material.diffuse);
    colorFields(w, material.ambient);
    colorFields(w, material.specular);
    colorFields(w, material.emissive);
    w.f32(material.power);
    nameField(w, material.textureName);
    return chunk("Mtrl", id, std::move(w));
}

ModelChunk boneChunk(std::uint32_t id, const std::string& name, const ModelMatrix& matrix, std::int32_t parent) {
    ByteWriter w;
    nameField(w, name);
    matrixFields(w, matrix).i32(parent);
    return chunk("Bone", id, std::move(w));
}

ModelChunk subsetChunk(std::uint32_t id, const ModelSubset& s) {
    ByteWriter w;
    w.u32(s.primitiveType).u32(s.firstIndex).u32(s.indexCount).u32(s.firstVertex).u32(s.vertexCount).i32(s.material);
    return chunk("MSub", id, std::move(w));
}

ModelChunk meshChunk(std::uint32_t id, const std::string& name, std::int32_t vertexBuffer, std::int32_t indexBuffer,
                     std::int32_t bone, std::vector<ModelChunk> subsets) {
    ByteWriter w;
    nameField(w, name).i32(vertexBuffer).i32(indexBuffer).i32(bone);
    ModelChunk c = chunk("Mesh", id, std::move(w));
    if (!subsets.empty()) c.group(std::move(subsets));
    return c;
}

std::vector<std::uint8_t> floatBytes(const std::vector<float>& values) {
    ByteWriter w;
    for (float v : values) w.f32(v);
    return w.take();
}

std::vector<std::uint8_t> indexBytes(const std::vector<std::uint32_t>& indices, std::uint32_t indexSize) {
    ByteWriter w;
    for (std::uint32_t i : indices) {
        // A size of 2 keeps only the low 16 bits of each index; any other size writes 4 bytes.
        if (indexSize == 2) {
            w.u16(static_cast<std::uint16_t>(i));
        } else {
            w.u32(i);
        }
    }
    return w.take();
}

std::vector<std::uint8_t> writeModel(const TestModel& m) {
    std::vector<ModelChunk> children;
    children.push_back(vertexBufferChunk(kVertexBufferId, m.format, m.stride, m.vertexCount(),
                                         byteArrayChunk(kVertexDataId, floatBytes(m.vertexFloats))));
    children.push_back(indexBufferChunk(kIndexBufferId, m.indexSize, static_cast<std::uint32_t>(m.indices.size()),
                                        byteArrayChunk(kIndexDataId, indexBytes(m.indices, m.indexSize))));
    for (std::size_t i = 0; i < m.materials.size(); ++i) {
        children.push_back(materialChunk(kFirstMaterialId + static_cast<std::uint32_t>(i), m.materials[i]));
    }
    for (std::size_t i = 0; i < m.boneMatrices.size(); ++i) {
        const int parentIndex = m.boneParents[i];
        // Parent indices become bone chunk ids: parents {-1, 0, 1} are written as -1, 30 and 31.
        const std::int32_t parent = parentIndex < 0 ? -1 : static_cast<std::int32_t>(kFirstBoneId) + parentIndex;
        children.push_back(boneChunk(kFirstBoneId + static_cast<std::uint32_t>(i), "bone" + std::to_string(i),
                                     m.boneMatrices[i], parent));
    }
    std::vector<ModelChunk> subsets;
    for (std::size_t i = 0; i < m.subsets.size(); ++i) {
        ModelSubset s = m.subsets[i];
        // Material 0 is written as chunk 20; -1 stays -1.
        if (s.material >= 0) s.material += static_cast<std::int32_t>(kFirstMaterialId);
        subsets.push_back(subsetChunk(kFirstSubsetId + static_cast<std::uint32_t>(i), s));
    }
    const std::int32_t meshBone = m.meshBone < 0 ? -1 : static_cast<std::int32_t>(kFirstBoneId) + m.meshBone;
    children.push_back(meshChunk(kMeshId, "mesh", kVertexBufferId, kIndexBufferId, meshBone, std::move(subsets)));
    // The model points at bone 30, the first bone written, whenever any bone exists.
    const std::int32_t modelBone = m.boneMatrices.empty() ? -1 : static_cast<std::int32_t>(kFirstBoneId);
    return fileChunk(kFileId, {versionChunk(kVersionId), modelChunk(kModelId, modelBone, std::move(children))})
        .bytes();
}

TestModel makeTexturedCube() {
    TestModel m;
    m.format = 0x112;  // position, normal, one set of texture coordinates
    m.stride = 32;
    m.texCoordOffset = 24;
    m.indexSize = 2;
    // Each face: its normal axis and sign, then two axes spanning it.
    static constexpr int kFaces[6][4] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0},
                                         {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
    static constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static constexpr float kUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& face : kFaces) {
        // Eight floats per vertex match stride 32, so base is the index of this face's first
        // vertex: 0, 4, 8 and so on.
        const auto base = static_cast<std::uint32_t>(m.vertexFloats.size() / 8);
        for (int c = 0; c < 4; ++c) {
            float position[3] = {};
            float normal[3] = {};
            // For face {0, 1, 1, 2}, x is 0.5 with normal (1, 0, 0), and corner 0 lands at y -0.5,
            // z -0.5.
            position[face[0]] = 0.5f * static_cast<float>(face[1]);
            normal[face[0]] = static_cast<float>(face[1]);
            position[face[2]] = kCorners[c][0];
            position[face[3]] = kCorners[c][1];
            m.vertexFloats.insert(m.vertexFloats.end(), {position[0], position[1], position[2], normal[0], normal[1],
                                                         normal[2], kUv[c][0], kUv[c][1]});
        }
        // Two triangles per face share its four corners; six faces give 24 vertices and 36
        // indices.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.materials.push_back({"cube", {1.0f, 0.5f, 0.25f, 1.0f}, {0.1f, 0.2f, 0.3f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f},
                           {0.5f, 0.5f, 0.5f, 0.5f}, 8.0f, "cube.png"});
    // Primitive type 4, indices 0 to 35 over vertices 0 to 23, and material 0, which is written as
    // chunk 20.
    m.subsets.push_back({4, 0, 36, 0, 24, 0});
    // Root: scale 2, then move by (5, 6, 7). Arm: a quarter turn about Z, then
    // move by (1, 2, 3). Hand: move by (0, 0, 1). The mesh hangs on the hand.
    m.boneMatrices.push_back({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1});
    m.boneMatrices.push_back({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    m.boneMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1});
    m.boneParents = {-1, 0, 1};
    m.meshBone = 2;
    // Written last, so the file reflects every field set above.
    m.file = writeModel(m);
    return m;
}

TestModel makeTexturedQuad() {
    TestModel m;
    m.format = 0x102;  // position, one set of texture coordinates
    m.stride = 20;
    m.texCoordOffset = 12;
    m.indexSize = 4;
    // Five floats per vertex, position then texture coordinates: a 4 by 3 rectangle at z 0 with
    // corners (0,0), (4,0), (4,3) and (0,3).
    m.vertexFloats = {0, 0, 0, 0, 0, 4, 0, 0, 1, 0, 4, 3, 0, 1, 1, 0, 3, 0, 0, 1};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.materials.push_back({"front", {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0.0f, "quad-front.png"});
    m.materials.push_back({"back", {0, 0, 1, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 2.5f, "quad-back.png"});
    m.subsets.push_back({4, 0, 3, 0, 3, 0});
    // The second triangle, indices 3 to 5, uses vertex 3, so its range starts at vertex 0 and
    // spans 4; material 1 becomes chunk 21.
    m.subsets.push_back({4, 3, 3, 0, 4, 1});
    m.file = writeModel(m);
    return m;
}

}  // namespace velmarin::test
