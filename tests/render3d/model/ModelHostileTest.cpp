// Damaged and hostile model files: each must be refused with
// IOFormatException, without reading or allocating beyond what the file holds.

#include <gtest/gtest.h>

#include <random>

#include "platform/io/IOException.h"
#include "render3d/model/M3MBone.h"
#include "render3d/model/M3MObjectManager.h"
#include "tests/render3d/AllocationMeter.h"
#include "tests/render3d/model/ModelTestSupport.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"

using namespace velmarin::test;
using namespace lumo::gl::m3m;
using lumo::io::IOFormatException;

namespace {

ModelChunk emptyBytes(std::uint32_t id) { return byteArrayChunk(id, {}); }

// depth chunks of one tag, each the only child of the one before, written
// flat (the writer would recurse as deep as the file).
std::vector<std::uint8_t> nestedChunks(const char* tag, std::size_t depth) {
    ByteWriter w;
    for (std::size_t i = 0; i < depth; ++i) {
        const bool innermost = i + 1 == depth;
        // One group: its count, then the next chunk with everything inside it.
        const auto childrenSize = static_cast<std::uint32_t>(4 + (depth - 1 - i) * 24);
        w.tag(tag).u32(static_cast<std::uint32_t>(i)).u32(1).u32(childrenSize).u32(0).u32(innermost ? 0 : 1);
    }
    return w.take();
}

// Byte arrays nested inside each other from level first down to level last.
ModelChunk nestedByteArrays(std::size_t first, std::size_t last) {
    ModelChunk c = byteArrayChunk(static_cast<std::uint32_t>(100 + first), {});
    if (first < last) c.group({nestedByteArrays(first + 1, last)});
    return c;
}

}  // namespace

TEST(ModelHostileTest, ProductsThatWouldWrapIn32BitsAreRefused) {
    const struct {
        const char* name;
        ModelChunk chunk;
    } cases[] = {
        {"stride 128 x 2^25 vertices", vertexBufferChunk(11, 0x102, 128, 1u << 25, emptyBytes(10))},
        {"stride 32 x 2^27 vertices", vertexBufferChunk(11, 0x102, 32, 1u << 27, emptyBytes(10))},
        {"stride 128 x (2^25 + 1) vertices in 128 bytes",
         vertexBufferChunk(11, 0x102, 128, (1u << 25) + 1, byteArrayChunk(10, std::vector<std::uint8_t>(128)))},
        {"4-byte x 2^30 indices", indexBufferChunk(13, 4, 1u << 30, emptyBytes(12))},
        {"2-byte x 2^31 indices", indexBufferChunk(13, 2, 1u << 31, emptyBytes(12))},
        {"4-byte x (2^30 + 2) indices in 8 bytes",
         indexBufferChunk(13, 4, (1u << 30) + 2, byteArrayChunk(12, std::vector<std::uint8_t>(8)))},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(loadModelBytes(modelFileWith({c.chunk})), IOFormatException) << c.name;
    }

    // A mesh over such a buffer would address vertices far outside the data.
    const auto bytes = modelFileWith({vertexBufferChunk(11, 0x102, 128, 1u << 25, emptyBytes(10)),
                                      indexBufferChunk(13, 2, 1, byteArrayChunk(12, {0xFF, 0xFF})),
                                      meshChunk(40, "m", 11, 13, -1, {subsetChunk(41, {4, 0, 1, 0xFFFF, 1})})});
    EXPECT_THROW(loadModelBytes(bytes), IOFormatException);
}

TEST(ModelHostileTest, StridesWithoutRoomForPositionOrTextureCoordinates) {
    const struct {
        std::uint32_t format;
        std::uint32_t stride;
        bool loads;
    } cases[] = {
        {0x4102, 0, false}, {0x4102, 8, false}, {0x4102, 11, false}, {0x4102, 12, true},
        {0x102, 19, false}, {0x102, 20, true},  {0x112, 31, false},  {0x112, 32, true},
        {0x1156, 39, false}, {0x1156, 40, true}, {0x0E, 35, false},  {0x0E, 36, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format << " " << std::dec << c.stride);
        const std::vector<std::uint8_t> data(2 * c.stride);
        const auto bytes = modelFileWith({vertexBufferChunk(11, c.format, c.stride, 2, byteArrayChunk(10, data))});
        if (c.loads) {
            EXPECT_NO_THROW(loadModelBytes(bytes));
        } else {
            EXPECT_THROW(loadModelBytes(bytes), IOFormatException);
        }
    }
}

TEST(ModelHostileTest, NestingIsBounded) {
    EXPECT_THROW(loadModelBytes(nestedChunks("McmF", 100000)), IOFormatException);

    // The file at level 1 holds byte arrays nested down to the bound.
    const std::size_t bound = M3MObjectManagerConcrete::kMaxNesting;
    for (std::size_t deepest : {bound, bound + 1}) {
        const auto bytes = fileChunk(0, {versionChunk(1), modelChunk(2, -1, {}), nestedByteArrays(2, deepest)}).bytes();
        if (deepest <= bound) {
            EXPECT_TRUE(loadModelBytes(bytes));
        } else {
            EXPECT_THROW(loadModelBytes(bytes), IOFormatException);
        }
    }

    // A chunk of an unknown tag is skipped by its sizes, never descended into,
    // however deep its own children nest.
    const auto unknown = nestedChunks("AniS", 100000);
    ModelChunk skipped = anyChunk("AniS", 0, std::vector<std::uint8_t>(unknown.begin() + 20, unknown.end()));
    skipped.groupCount = 1;
    skipped.childrenSize = static_cast<std::uint32_t>(unknown.size() - 20);
    skipped.payloadSize = 0;
    ASSERT_EQ(skipped.bytes(), unknown);
    EXPECT_TRUE(loadModelBytes(fileChunk(0, {skipped, versionChunk(1), modelChunk(2, -1, {})}).bytes()));
}

TEST(ModelHostileTest, AHugeByteArrayInASmallStreamAllocatesLittle) {
    ModelChunk huge = byteArrayChunk(10, {});
    huge.payloadSize = 0xFFFFFFFF;
    auto bytes = fileChunk(0, {versionChunk(1), modelChunk(2, -1, {}), huge}).bytes();
    bytes.resize(100, 0xAB);
    const AllocationMeter meter;
    EXPECT_THROW(loadModelBytes(bytes), IOFormatException);
    EXPECT_LT(meter.peakBytes(), std::size_t{1} << 20);

    // The same through the vertex buffer that would own it.
    auto inBuffer = modelFileWith({vertexBufferChunk(11, 0x102, 20, 0x0CCCCCCC, huge)});
    inBuffer.resize(100, 0);
    const AllocationMeter second;
    EXPECT_THROW(loadModelBytes(inBuffer), IOFormatException);
    EXPECT_LT(second.peakBytes(), std::size_t{1} << 20);
}

TEST(ModelHostileTest, EveryTruncationIsRefused) {
    for (const TestModel& model : {makeTexturedCube(), makeTexturedQuad()}) {
        for (std::size_t size = 0; size < model.file.size(); ++size) {
            const std::vector<std::uint8_t> cut(model.file.data(), model.file.data() + size);
            EXPECT_THROW(loadModelBytes(cut), IOFormatException) << size << " of " << model.file.size();
        }
    }
}

TEST(ModelHostileTest, ALongChainOfBonesIsReleasedWithoutDeepRecursion) {
    // Each bone names the one before as its parent. Written straight into one
    // buffer: the file is large and only its shape matters.
    constexpr std::uint32_t kBones = 100000;
    const ModelMatrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ByteWriter w;
    w.tag("McmF").u32(0).u32(1).u32(0).u32(0).u32(2);
    versionChunk(1).writeTo(w);
    const std::size_t model = w.size();
    w.tag("Modl").u32(2).u32(1).u32(0).u32(4).u32(kBones);
    for (std::uint32_t i = 0; i < kBones; ++i) {
        boneChunk(1000 + i, "", identity, i == 0 ? -1 : static_cast<std::int32_t>(999 + i)).writeTo(w);
    }
    w.patchU32(model + 12, static_cast<std::uint32_t>(w.size() - model - 20));
    w.i32(-1);
    w.patchU32(12, static_cast<std::uint32_t>(w.size() - 20));

    auto file = loadModelBytes(w.data());
    const auto& list = file->getModel()->getBones();
    ASSERT_EQ(list.size(), kBones);
    EXPECT_EQ(list.back()->getWorldMatrix(), lumo::gl::Matrix4::identity());
    // Only the last bone holds the chain once the file lets go of the list.
    std::shared_ptr<const M3MBone> last = list.back();
    file.reset();
    EXPECT_EQ(last.use_count(), 1);
    last.reset();
}

TEST(ModelHostileTest, MutatedModelsLoadOrThrowFormatErrors) {
    const std::vector<std::vector<std::uint8_t>> seeds = {makeTexturedCube().file, makeTexturedQuad().file};
    std::mt19937 rng(4101);
    constexpr int kCases = 20000;
    int loaded = 0;
    volatile float sink = 0;
    for (int i = 0; i < kCases; ++i) {
        auto bytes = seeds[rng() % seeds.size()];
        mutateBytes(bytes, rng);
        try {
            const auto file = loadModelBytes(bytes);
            ASSERT_TRUE(file);
            sink = sink + touchModel(*file);
            ++loaded;
        } catch (const IOFormatException&) {
        }
    }
    // Damage inside vertex data and names leaves many files loadable.
    EXPECT_GT(loaded, kCases / 20);
    RecordProperty("loaded", loaded);
}
