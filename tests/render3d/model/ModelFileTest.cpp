/*
 * Tests the model file loader by building byte images with the test writer, loading them into an
 * M3MFile and checking the result. expectModelAsWritten is the shared check: it compares every
 * vertex, index, material, bone and subset of a loaded model with the TestModel that produced the
 * bytes. Other tests cover a hand-built minimal file, loading from the middle of a stream, bone
 * world matrices, texture-coordinate offsets per format code and name length limits. EdgeCases is
 * a table of byte images, each marked as loading or not. Images that must not load have to throw
 * IOFormatException, and the others may run an extra check on the loaded file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/io/IOException.h"
#include "render3d/model/M3MBone.h"
#include "render3d/model/M3MMaterial.h"
#include "tests/render3d/model/ModelTestSupport.h"
#include "tests/support/ByteWriter.h"

using namespace velmarin::test;
using namespace lumo::gl::m3m;
using lumo::gl::Matrix4;

namespace {

// Converts the writer's matrix type to Matrix4 so bone matrices can be compared with operator==.
Matrix4 matrixOf(const ModelMatrix& m) { return Matrix4{m}; }

// ModelColor is indexed 0..3 as red, green, blue, alpha, which is the order the loaded M3MColor
// fields are checked in.
void expectColor(const M3MColor& actual, const ModelColor& expected) {
    EXPECT_EQ(actual.red, expected[0]);
    EXPECT_EQ(actual.green, expected[1]);
    EXPECT_EQ(actual.blue, expected[2]);
    EXPECT_EQ(actual.alpha, expected[3]);
}

// Everything the writer put in comes back out of the loaded model.
void expectModelAsWritten(const M3MFile& file, const TestModel& written) {
    // ASSERT rather than EXPECT, so a missing version chunk ends the check before the pointer is
    // dereferenced.
    ASSERT_TRUE(file.getVersion());
    EXPECT_EQ(file.getVersion()->getVersion(), 2u);
    const auto& model = *file.getModel();
    // Writer models always hold exactly one vertex buffer, index buffer and mesh, and the [0]
    // accesses below depend on these asserts passing.
    ASSERT_EQ(model.getVertexBuffers().size(), 1u);
    ASSERT_EQ(model.getIndexBuffers().size(), 1u);
    ASSERT_EQ(model.getMeshes().size(), 1u);
    ASSERT_EQ(model.getMaterials().size(), written.materials.size());
    ASSERT_EQ(model.getBones().size(), written.boneMatrices.size());

    const auto& vertices = *model.getVertexBuffers()[0];
    EXPECT_EQ(vertices.getFormat(), written.format);
    EXPECT_EQ(vertices.getStride(), written.stride);
    EXPECT_EQ(vertices.getVertexCount(), written.vertexCount());
    EXPECT_EQ(vertices.getPositionOffset(), 0u);
    EXPECT_EQ(vertices.getTextureCoordinateOffset(), written.texCoordOffset);
    EXPECT_EQ(vertices.getData()->getData(), floatBytes(written.vertexFloats));
    // Stride and offsets are in bytes while vertexFloats holds floats, so both are divided by 4.
    // For example, a 20-byte stride is five floats per vertex, and a 12-byte offset selects float
    // 3 of that vertex.
    const std::size_t floatsPerVertex = written.stride / 4;
    for (std::uint32_t i = 0; i < written.vertexCount(); ++i) {
        const float* v = written.vertexFloats.data() + i * floatsPerVertex;
        const float* uv = v + written.texCoordOffset / 4;
        EXPECT_EQ(vertices.getPosition(i), (std::array<float, 3>{v[0], v[1], v[2]})) << "vertex " << i;
        EXPECT_EQ(vertices.getTextureCoordinates(i), (std::array<float, 2>{uv[0], uv[1]})) << "vertex " << i;
    }

    const auto& indices = *model.getIndexBuffers()[0];
    EXPECT_EQ(indices.getIndexSize(), written.indexSize);
    ASSERT_EQ(indices.getIndexCount(), written.indices.size());
    for (std::uint32_t i = 0; i < written.indices.size(); ++i) EXPECT_EQ(indices.getIndex(i), written.indices[i]);
    // Reading the index just past the last one yields 0xFFFFFFFF instead of failing, and the test
    // pins that out-of-range result.
    EXPECT_EQ(indices.getIndex(indices.getIndexCount()), 0xFFFFFFFFu);

    for (std::size_t i = 0; i < written.materials.size(); ++i) {
        const auto& m = *model.getMaterials()[i];
        const auto& w = written.materials[i];
        EXPECT_EQ(m.getName(), w.name);
        expectColor(m.getDiffuse(), w.diffuse);
        expectColor(m.getAmbient(), w.ambient);
        expectColor(m.getSpecular(), w.specular);
        expectColor(m.getEmissive(), w.emissive);
        EXPECT_EQ(m.getPower(), w.power);
        EXPECT_EQ(m.getTextureName(), w.textureName);
    }

    for (std::size_t i = 0; i < written.boneMatrices.size(); ++i) {
        const auto& bone = model.getBones()[i];
        EXPECT_EQ(bone->getMatrix(), matrixOf(written.boneMatrices[i]));
        // A negative written parent marks a root bone, whose loaded parent must be null. Otherwise
        // the parent must be the very same shared bone object from the model's list, not an equal
        // copy.
        const int parent = written.boneParents[i];
        EXPECT_EQ(bone->getParent(), parent < 0 ? nullptr : model.getBones()[parent]) << "bone " << i;
    }
    // The model's own bone is expected to be the first bone in the list, or null when no bones
    // were written.
    EXPECT_EQ(model.getBone(), written.boneMatrices.empty() ? nullptr : model.getBones()[0]);

    const auto& mesh = *model.getMeshes()[0];
    EXPECT_EQ(mesh.getVertexBuffer(), model.getVertexBuffers()[0]);
    EXPECT_EQ(mesh.getIndexBuffer(), model.getIndexBuffers()[0]);
    // A written mesh bone of -1 means the mesh has no bone; any other value is an index into the
    // model's bone list.
    EXPECT_EQ(mesh.getBone(), written.meshBone < 0 ? nullptr : model.getBones()[written.meshBone]);
    ASSERT_EQ(mesh.getSubsets().size(), written.subsets.size());
    for (std::size_t i = 0; i < written.subsets.size(); ++i) {
        const auto& s = *mesh.getSubsets()[i];
        const auto& w = written.subsets[i];
        EXPECT_EQ(s.getPrimitiveType(), w.primitiveType);
        EXPECT_EQ(s.getFirstIndex(), w.firstIndex);
        EXPECT_EQ(s.getIndexCount(), w.indexCount);
        EXPECT_EQ(s.getFirstVertex(), w.firstVertex);
        EXPECT_EQ(s.getVertexCount(), w.vertexCount);
        // A subset's material index must resolve to the same pointer the model holds, so materials
        // are shared, not duplicated per subset.
        EXPECT_EQ(s.getMaterial(), model.getMaterials()[w.material]);
    }
}

}  // namespace

// Checks a hand-assembled 76-byte file against modelFileWith with no children, tying the helper to
// this exact layout. The header's 56 equals the 4 + 28 + 24 bytes that follow the 20-byte header.
TEST(ModelFileTest, SmallestFileLoadsWithNoMeshes) {
    ByteWriter w;
    w.tag("McmF").u32(0).u32(1).u32(56).u32(0);
    w.u32(2);
    w.tag("McmV").u32(1).u32(0).u32(0).u32(8).u32(2).u32(0);
    w.tag("Modl").u32(2).u32(0).u32(0).u32(4).i32(-1);
    ASSERT_EQ(w.size(), 76u);
    EXPECT_EQ(w.data(), modelFileWith({}));

    const auto file = loadModelBytes(w.data());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getHeader().tag, makeTag("McmF"));
    EXPECT_EQ(file->getHeader().childrenSize, 56u);
    EXPECT_EQ(file->getVersion()->getVersion(), 2u);
    const auto& model = *file->getModel();
    EXPECT_TRUE(model.getMeshes().empty());
    EXPECT_TRUE(model.getVertexBuffers().empty());
    EXPECT_TRUE(model.getBones().empty());
    EXPECT_FALSE(model.getBone());
}

TEST(ModelFileTest, CubeAndQuadLoadBackAsWritten) {
    for (const TestModel& written : {makeTexturedCube(), makeTexturedQuad()}) {
        SCOPED_TRACE(written.format);
        const auto file = loadModelBytes(written.file);
        ASSERT_TRUE(file);
        expectModelAsWritten(*file, written);
    }
}

// Three junk bytes before the file and one after it. Loading must begin at the stream's current
// position and stop at the file's end, leaving the trailing 7 as the next byte read.
TEST(ModelFileTest, LoadingStartsAtTheStreamPosition) {
    const TestModel quad = makeTexturedQuad();
    std::vector<std::uint8_t> bytes = {9, 9, 9};
    bytes.insert(bytes.end(), quad.file.begin(), quad.file.end());
    bytes.push_back(7);
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    in.skip(3);
    ASSERT_TRUE(loadModelFile(in));
    EXPECT_EQ(in.read(), 7);
}

// Bones come from the cube's chain of root, arm and hand. Each expected world matrix is the bone's
// own matrix followed by its parent's world matrix.
TEST(ModelFileTest, BoneWorldMatricesChainTheParents) {
    const auto file = loadModelBytes(makeTexturedCube().file);
    const auto& bones = file->getModel()->getBones();
    ASSERT_EQ(bones.size(), 3u);
    // Worked out on paper: arm * root, and hand * arm * root.
    Matrix4 arm, hand;
    arm.m = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 7, 10, 13, 1};
    hand.m = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 7, 10, 15, 1};
    // The root has no parent, so its world matrix is just its own matrix.
    EXPECT_EQ(bones[0]->getWorldMatrix(), bones[0]->getMatrix());
    EXPECT_EQ(bones[1]->getWorldMatrix(), arm);
    EXPECT_EQ(bones[2]->getWorldMatrix(), hand);
    // A mesh's matrix is the world matrix of its bone, here the hand. The quad below has no bone,
    // so its mesh matrix is the identity.
    EXPECT_EQ(file->getModel()->getMeshes()[0]->getMatrix(), hand);

    const auto quad = loadModelBytes(makeTexturedQuad().file);
    EXPECT_EQ(quad->getModel()->getMeshes()[0]->getMatrix(), Matrix4::identity());
}

// Pins the texture-coordinate byte offset for each format code, including unusual codes such as
// 0xFFFF and 0x0F01. A change in how the code's bits are read shows up as a failure naming the
// code in hex.
TEST(ModelFileTest, TextureCoordinatesFollowTheFormatCode) {
    const struct {
        std::uint32_t code;
        std::uint32_t offset;
    } cases[] = {
        {0x112, 24},  {0x1156, 32}, {0x4102, 0},  {0x000, 0},  {0x002, 12}, {0x004, 16}, {0x006, 12},
        {0x008, 16},  {0x00A, 20},  {0x00C, 24},  {0x00E, 28}, {0x1002, 16}, {0x0042, 16}, {0x0012, 24},
        {0x4010, 12}, {0x400E, 0},  {0xFFFF, 20}, {0x0F01, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(textureCoordinateOffset(c.code), c.offset) << std::hex << c.code;
}

TEST(ModelFileTest, EdgeCases) {
    // One vertex buffer (id 11) of n vertices and one index buffer (id 13).
    const auto vertices = [](std::uint32_t format, std::uint32_t stride, std::uint32_t count) {
        return vertexBufferChunk(11, format, stride, count,
                                 byteArrayChunk(10, std::vector<std::uint8_t>(std::size_t{stride} * count, 0)));
    };
    const auto indices = [](std::uint32_t size, std::uint32_t count) {
        return indexBufferChunk(13, size, count,
                                byteArrayChunk(12, std::vector<std::uint8_t>(std::size_t{size} * count, 0)));
    };
    // The mesh gets id 40 and names buffers 11 and 13. Its subset chunks get ids counting up from
    // 41 in the order given.
    const auto mesh = [](std::vector<ModelSubset> subsets, std::int32_t bone = -1) {
        std::vector<ModelChunk> chunks;
        for (const auto& s : subsets) chunks.push_back(subsetChunk(41 + static_cast<std::uint32_t>(chunks.size()), s));
        return meshChunk(40, "m", 11, 13, bone, std::move(chunks));
    };
    // Three vertices, indexCount 16-bit indices and a mesh of the subsets.
    const auto meshFile = [&](std::vector<ModelSubset> subsets, std::uint32_t indexCount = 3) {
        // Format 0x102 with a 20-byte stride and three vertices. Only the index count varies, so
        // the subset bounds in the cases below are measured against 3 vertices and indexCount
        // indices.
        return modelFileWith({vertices(0x102, 20, 3), indices(2, indexCount), mesh(std::move(subsets))});
    };
    const ModelMaterial material{"mat", {}, {}, {}, {}, 0, "t.png"};
    // A chunk with an unknown tag, carrying a payload and a nested version chunk. It is placed at
    // several levels to show that such chunks are skipped wherever they appear.
    const ModelChunk aniS = anyChunk("AniS", 70, {1, 2, 3, 4, 5}).group({versionChunk(71, 1)});

    const ModelMatrix twos{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const ModelMatrix threes{3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1};

    using Check = void (*)(const M3MFile&);
    // Each case holds a byte image and whether it should load. A case that must fail has to throw
    // IOFormatException, and a case that loads may run an optional check on the file.
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;
        Check check = nullptr;
    } cases[] = {
        {"version 1", fileChunk(0, {versionChunk(1, 1), modelChunk(2, -1, {})}).bytes(), false},
        {"no model", fileChunk(0, {versionChunk(1)}).bytes(), false},
        {"no version", fileChunk(0, {modelChunk(2, -1, {})}).bytes(), false},
        {"a later version replaces", fileChunk(0, {versionChunk(1, 1), versionChunk(3), modelChunk(2, -1, {})}).bytes(),
         true},
        {"a later wrong version replaces",
         fileChunk(0, {versionChunk(1), versionChunk(3, 1), modelChunk(2, -1, {})}).bytes(), false},
        {"a later model replaces",
         fileChunk(0, {versionChunk(1), modelChunk(2, -1, {vertices(0x102, 20, 1)}), modelChunk(3, -1, {})}).bytes(),
         true,
         [](const M3MFile& f) { EXPECT_TRUE(f.getModel()->getVertexBuffers().empty()); }},
        {"root of another kind", modelChunk(2, -1, {}).bytes(), false},
        {"root of an unknown tag", anyChunk("AniS", 0).bytes(), false},
        {"AniS under the file, the model and a mesh",
         fileChunk(0, {aniS, versionChunk(1),
                       modelChunk(2, -1, {aniS, vertices(0x102, 20, 3), indices(2, 3),
                                          meshChunk(40, "m", 11, 13, -1, {aniS, subsetChunk(41, {4, 0, 3, 0, 3})})})})
             .bytes(),
         true,
         [](const M3MFile& f) {
             // ASSERT first, so that indexing [0] on the next line is only reached when one mesh
             // survived the skipped AniS chunks.
             ASSERT_EQ(f.getModel()->getMeshes().size(), 1u);
             EXPECT_EQ(f.getModel()->getMeshes()[0]->getSubsets().size(), 1u);
         }},
        {"a mesh under the file is registered but not kept",
         fileChunk(0, {versionChunk(1), vertices(0x102, 20, 3), indices(2, 3), mesh({{4, 0, 3, 0, 3}}),
                       modelChunk(2, -1, {boneChunk(40, "b", twos, -1)})})
             .bytes(),
         true,
         [](const M3MFile& f) {
             // The mesh chunk directly under the file claims its id but never reaches the model.
             // Only the model's own bone chunk lands in the model.
             EXPECT_TRUE(f.getModel()->getMeshes().empty());
             EXPECT_TRUE(f.getModel()->getVertexBuffers().empty());
             EXPECT_EQ(f.getModel()->getBones().size(), 1u);
         }},
        {"the id of a mesh under the file stays the mesh's",
         fileChunk(0, {versionChunk(1), vertices(0x102, 20, 3), indices(2, 3), mesh({{4, 0, 3, 0, 3}}),
                       modelChunk(2, 40, {boneChunk(40, "b", twos, -1)})})
             .bytes(),
         false},
        {"duplicate ids resolve to the first",
         modelFileWith({boneChunk(30, "first", twos, -1), boneChunk(30, "second", threes, -1), vertices(0x102, 20, 3),
                        indices(2, 3), mesh({{4, 0, 3, 0, 3}}, 30)}),
         true,
         [](const M3MFile& f) {
             // Both bones with id 30 are kept in the list, but the mesh's reference resolves to
             // the first. The mesh matrix's leading 2 confirms the "first" bone's scale was used,
             // not the 3 of the second.
             const auto& model = *f.getModel();
             ASSERT_EQ(model.getBones().size(), 2u);
             EXPECT_EQ(model.getMeshes()[0]->getBone(), model.getBones()[0]);
             EXPECT_EQ(model.getMeshes()[0]->getMatrix().m[0], 2.0f);
         }},
        {"a material after the mesh that names it",
         modelFileWith(
             {vertices(0x102, 20, 3), indices(2, 3), mesh({{4, 0, 3, 0, 3, 20}}), materialChunk(20, material)}),
         false},
        {"a material before the mesh that names it",
         modelFileWith(
             {materialChunk(20, material), vertices(0x102, 20, 3), indices(2, 3), mesh({{4, 0, 3, 0, 3, 20}})}),
         true,
         [](const M3MFile& f) {
             // This case loads only because the material precedes the mesh; references resolve
             // only to chunks already read, as the preceding case shows.
             EXPECT_EQ(f.getModel()->getMeshes()[0]->getSubsets()[0]->getMaterial()->getTextureName(), "t.png");
         }},
        {"a reference to a chunk of another class",
         modelFileWith({vertices(0x102, 20, 3), indices(2, 3), meshChunk(40, "m", 13, 13, -1, {})}), false},
        {"a reference to no chunk at all",
         modelFileWith({vertices(0x102, 20, 3), indices(2, 3), meshChunk(40, "m", 11, 13, 77, {})}), false},
        {"a bone naming itself as its parent", modelFileWith({boneChunk(30, "b", twos, 30)}), false},
        {"a subset naming its own mesh", meshFile({{4, 0, 3, 0, 3, 40}}), false},
        {"a mesh without a vertex buffer", modelFileWith({indices(2, 3), meshChunk(40, "m", -1, 13, -1, {})}), false},
        {"a mesh without an index buffer", modelFileWith({vertices(0x102, 20, 3), meshChunk(40, "m", 11, -1, -1, {})}),
         false},
        {"stride 128", modelFileWith({vertices(0x102, 128, 2)}), true},
        {"stride 129", modelFileWith({vertices(0x102, 129, 2)}), false},
        {"format 0x112 in 32 bytes", modelFileWith({vertices(0x112, 32, 2)}), true,
         [](const M3MFile& f) { EXPECT_EQ(f.getModel()->getVertexBuffers()[0]->getTextureCoordinateOffset(), 24u); }},
        {"format 0x1156 in 40 bytes", modelFileWith({vertices(0x1156, 40, 2)}), true,
         [](const M3MFile& f) { EXPECT_EQ(f.getModel()->getVertexBuffers()[0]->getTextureCoordinateOffset(), 32u); }},
        {"format 0x4102 in 12 bytes", modelFileWith({vertices(0x4102, 12, 2)}), true,
         [](const M3MFile& f) { EXPECT_EQ(f.getModel()->getVertexBuffers()[0]->getTextureCoordinateOffset(), 0u); }},
        {"a vertex buffer without data", modelFileWith({vertexBufferChunk(11, 0x102, 20, 0, std::nullopt)}), false},
        {"a later byte array replaces",
         modelFileWith({vertexBufferChunk(11, 0x102, 20, 1, std::nullopt)
                            .group({byteArrayChunk(10, std::vector<std::uint8_t>(7)),
                                    byteArrayChunk(12, std::vector<std::uint8_t>(20))})}),
         true},
        {"index size 1", modelFileWith({indices(1, 4)}), false},
        {"index size 3", modelFileWith({indices(3, 4)}), false},
        {"index size 2", modelFileWith({indices(2, 4)}), true},
        {"index size 4", modelFileWith({indices(4, 4)}), true},
        {"an index buffer without data", modelFileWith({indexBufferChunk(13, 2, 0, std::nullopt)}), false},
        {"an index count 0", meshFile({{4, 1, 0, 0, 0}}), true},
        {"first index at the count", meshFile({{4, 3, 0, 0, 0}}), false},
        {"indices to the end", meshFile({{4, 2, 4, 0, 0}}, 6), true},
        {"indices past the end", meshFile({{4, 2, 5, 0, 0}}, 6), false},
        {"vertices to the end", meshFile({{4, 0, 0, 1, 2}}), true},
        {"vertices past the end", meshFile({{4, 0, 0, 1, 3}}), false},
        {"first vertex at the count", meshFile({{4, 0, 0, 3, 0}}), false},
        {"every count at its largest", meshFile({{4, 1, 0xFFFFFFFF, 1, 0xFFFFFFFF}}), false},
        {"primitive type 0", meshFile({{0, 0, 3, 0, 3}}), false},
        {"primitive types 1 and 5", meshFile({{1, 0, 3, 0, 3}, {5, 0, 3, 0, 3}}), true},
        {"primitive type 6", meshFile({{6, 0, 3, 0, 3}}), false},
        {"a mesh of an empty index buffer", meshFile({{4, 0, 0, 0, 0}}, 0), false},
        {"a file payload is skipped",
         [] {
             // Five payload bytes on the file chunk must be skipped before its children are read.
             auto f = fileChunk(0, {versionChunk(1), modelChunk(2, -1, {})});
             f.payload = {1, 2, 3, 4, 5};
             return f.bytes();
         }(),
         true},
        {"a file payload past the end",
         [] {
             auto f = fileChunk(0, {versionChunk(1), modelChunk(2, -1, {})});
             // The payload size claims 5 bytes that were never written, so reading runs past the
             // data and must throw.
             f.payloadSize = 5;
             return f.bytes();
         }(),
         false},
    };
    // SCOPED_TRACE attaches the case name to every failure inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.loads) {
            EXPECT_THROW(loadModelBytes(c.bytes), lumo::io::IOFormatException);
            continue;
        }
        std::shared_ptr<M3MFile> file;
        // The assignment sits inside ASSERT_NO_THROW, so an unexpected exception fails only this
        // case rather than escaping the test.
        ASSERT_NO_THROW(file = loadModelBytes(c.bytes));
        ASSERT_TRUE(file);
        if (c.check) c.check(*file);
    }
}

// 0x100000 bytes is one mebibyte. A texture name of exactly that length loads, and one byte more
// must throw.
TEST(ModelFileTest, NamesUpToOneMebibyte) {
    for (std::size_t length : {std::size_t{0x100000}, std::size_t{0x100001}}) {
        ModelMaterial material;
        material.textureName.assign(length, 'x');
        const auto bytes = modelFileWith({materialChunk(20, material)});
        if (length == 0x100000) {
            EXPECT_EQ(loadModelBytes(bytes)->getModel()->getMaterials()[0]->getTextureName().size(), length);
        } else {
            EXPECT_THROW(loadModelBytes(bytes), lumo::io::IOFormatException);
        }
    }
}

// Default-constructed objects, which a loader fills only when a payload arrives. Their colours
// default to opaque black with alpha 1, the texture name is empty, the bone matrix equals a
// default Matrix4 and the bone has no parent.
TEST(ModelFileTest, MaterialAndBoneDefaultsBeforeTheirPayload) {
    const M3MMaterial material;
    expectColor(material.getDiffuse(), {0, 0, 0, 1});
    expectColor(material.getEmissive(), {0, 0, 0, 1});
    EXPECT_TRUE(material.getTextureName().empty());
    const M3MBone bone;
    EXPECT_EQ(bone.getMatrix(), Matrix4());
    EXPECT_FALSE(bone.getParent());
}
