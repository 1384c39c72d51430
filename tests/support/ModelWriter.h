#pragma once
// Writes model files for the tests: a tree of chunks, each a 20-byte header
// (tag, id, group count, children size, payload size), its child groups (a
// count, then the chunks) and its payload. Builders make the chunk of every
// kind; any tag, unknown ones such as "AniS" included, can be built directly,
// and the header fields can be set wrong on purpose.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmarin::test {

class ByteWriter;

using ModelMatrix = std::array<float, 16>;
using ModelColor = std::array<float, 4>;

struct ModelChunk {
    std::string tag;
    std::uint32_t id = 0;
    std::vector<std::vector<ModelChunk>> groups;
    std::vector<std::uint8_t> payload;
    // Unset, each follows from the content.
    std::optional<std::uint32_t> groupCount;
    std::optional<std::uint32_t> childrenSize;
    std::optional<std::uint32_t> payloadSize;

    // Appends one group of children.
    ModelChunk& group(std::vector<ModelChunk> children);
    std::vector<std::uint8_t> bytes() const;
    void writeTo(ByteWriter& out) const;
};

struct ModelMaterial {
    std::string name;
    ModelColor diffuse{};
    ModelColor ambient{};
    ModelColor specular{};
    ModelColor emissive{};
    float power = 0.0f;
    std::string textureName;
};

struct ModelSubset {
    std::uint32_t primitiveType = 4;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::int32_t material = -1;
};

// A chunk of any tag with a raw payload and no children yet.
ModelChunk anyChunk(const std::string& tag, std::uint32_t id, std::vector<std::uint8_t> payload = {});
// The root with one group of children.
ModelChunk fileChunk(std::uint32_t id, std::vector<ModelChunk> children);
ModelChunk versionChunk(std::uint32_t id, std::uint32_t version = 2, std::uint32_t second = 0);
// Without children, the model and the mesh have no group at all.
ModelChunk modelChunk(std::uint32_t id, std::int32_t bone, std::vector<ModelChunk> children);
ModelChunk byteArrayChunk(std::uint32_t id, std::vector<std::uint8_t> bytes);
// The byte array, when given, is the one child.
ModelChunk vertexBufferChunk(std::uint32_t id, std::uint32_t format, std::uint32_t stride, std::uint32_t count,
                             std::optional<ModelChunk> data);
ModelChunk indexBufferChunk(std::uint32_t id, std::uint32_t indexSize, std::uint32_t count,
                            std::optional<ModelChunk> data);
ModelChunk materialChunk(std::uint32_t id, const ModelMaterial& material);
ModelChunk boneChunk(std::uint32_t id, const std::string& name, const ModelMatrix& matrix, std::int32_t parent);
ModelChunk subsetChunk(std::uint32_t id, const ModelSubset& subset);
ModelChunk meshChunk(std::uint32_t id, const std::string& name, std::int32_t vertexBuffer, std::int32_t indexBuffer,
                     std::int32_t bone, std::vector<ModelChunk> subsets);

// Floats and indices as the buffers store them.
std::vector<std::uint8_t> floatBytes(const std::vector<float>& values);
std::vector<std::uint8_t> indexBytes(const std::vector<std::uint32_t>& indices, std::uint32_t indexSize);

// A whole model written with the builders, and what was put into it.
struct TestModel {
    std::uint32_t format = 0;
    std::uint32_t stride = 0;
    std::uint32_t texCoordOffset = 0;
    std::vector<float> vertexFloats;  // stride / 4 floats per vertex
    std::uint32_t indexSize = 0;
    std::vector<std::uint32_t> indices;
    std::vector<ModelMaterial> materials;
    std::vector<ModelSubset> subsets;  // material given as an index into materials
    std::vector<ModelMatrix> boneMatrices;
    std::vector<int> boneParents;  // index into boneMatrices, or -1
    int meshBone = -1;             // index into boneMatrices, or -1
    std::vector<std::uint8_t> file;

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(vertexFloats.size() * 4 / stride); }
};

// The file of one mesh with everything the description holds: its vertex and
// index buffers, materials, bones (parents by index), the mesh on meshBone and
// its subsets (materials by index).
std::vector<std::uint8_t> writeModel(const TestModel& m);

// A cube of 24 vertices with position, normal and texture coordinates, 36
// 16-bit indices, one textured material, and a mesh placed by a bone under a
// root bone.
TestModel makeTexturedCube();
// A quad of 4 vertices with position and texture coordinates, 6 32-bit
// indices in two subsets of two materials, and no bone.
TestModel makeTexturedQuad();

}  // namespace velmarin::test
