/*
 * Checks that a ResourceReadCheckList attached to a SecReader marks an index each time getResource
 * is called with it, ignoring indexes outside the table. save writes the names of marked resources
 * in index order as length-prefixed ASCII closed by a zero. load marks the indexes whose names
 * match exactly, and truncated or overlong records throw IOFormatException. Destroying the list
 * must detach it from the reader.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/readmarks/ResourceReadCheckList.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/engine/readmarks/ReadMarksTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace readmarkstest {
namespace {

using tov::ResourceReadCheckList;
using velmarin::test::ByteWriter;
using velmarin::test::ResourceDesc;

// One image resource per name, in index order; an empty name is allowed.
std::unique_ptr<tov::SecReader> scenarioWithResources(const std::vector<std::string>& names) {
    std::vector<ResourceDesc> resources;
    for (const std::string& name : names) resources.push_back({name, "image", "file-sgf", {}});
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200).resources(resources).code({26});
    return velmarin::test::scenarioInMemory(builder.build());
}

// Gives one '0' or '1' per index from 0 to count-1, so an index past the table shows as '0'.
std::string usedOf(const ResourceReadCheckList& list, std::int32_t count) {
    std::string text;
    for (std::int32_t i = 0; i < count; ++i) text += list.isUsed(i) ? '1' : '0';
    return text;
}

// Builds the saved form the list is expected to write: for each name a u32 byte length and then
// its ASCII bytes, and an i32 zero to close the list.
Bytes record(const std::vector<std::string>& names) {
    ByteWriter w;
    for (const std::string& name : names) w.u32(static_cast<std::uint32_t>(name.size())).ascii(name);
    w.i32(0);
    return w.take();
}

TEST(ResourceReadCheckListTest, FetchedResourcesAreSavedByNameInIndexOrder) {
    const auto reader = scenarioWithResources({"bg_room", "bgm01", "", "se_door", "voice_a"});
    ResourceReadCheckList list(*reader);
    // 7 and -1 lie outside the five resources, and the second 4 marks nothing new, leaving 0, 2
    // and 4 marked; index 5 does not exist and reads as unused.
    for (std::int32_t index : {4, 2, 0, 4, 7, -1}) reader->getResource(index);
    EXPECT_EQ(usedOf(list, 6), "101010");
    EXPECT_FALSE(list.isUsed(-1));

    lumo::io::ByteArrayOutputStream out;
    list.save(out);
    EXPECT_EQ(bytesOf(out), record({"bg_room", "voice_a"}));  // the unnamed one is not saved

    EXPECT_TRUE(list.reset());
    EXPECT_EQ(usedOf(list, 5), "00000");
    reader->getResource(3);  // still attached after a reset
    EXPECT_EQ(usedOf(list, 5), "00010");
}

TEST(ResourceReadCheckListTest, LoadingSkipsNamesTheScenarioNoLongerHas) {
    const auto reader = scenarioWithResources({"bg_room", "bgm01", "", "se_door", "voice_a"});
    ResourceReadCheckList list(*reader);
    // cut_scene is absent and BGM01 differs in case from bgm01, so only voice_a (4) and bg_room
    // (0) are marked: names must match exactly.
    const Bytes saved = record({"voice_a", "cut_scene", "bg_room", "BGM01"});
    lumo::io::MemoryInputStream in(saved.data(), saved.data() + saved.size());
    EXPECT_TRUE(list.load(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(usedOf(list, 5), "10001");
    EXPECT_TRUE(list.afterLoad());

    lumo::io::ByteArrayOutputStream out;
    list.save(out);
    EXPECT_EQ(bytesOf(out), record({"bg_room", "voice_a"}));
}

TEST(ResourceReadCheckListTest, DamagedRecordsThrow) {
    const auto reader = scenarioWithResources({"bg_room", "bgm01"});
    ResourceReadCheckList list(*reader);
    const Bytes good = record({"bgm01"});
    // Every proper prefix of a valid record, from zero bytes up to one byte short of the end
    // marker, must fail.
    for (std::size_t n = 0; n < good.size(); ++n) {
        lumo::io::MemoryInputStream in(good.data(), good.data() + n);
        EXPECT_THROW(list.load(in), lumo::io::IOFormatException) << n;
    }
    ByteWriter tooLong;
    // A declared length one above the limit fails even though bytes follow it.
    tooLong.u32(ResourceReadCheckList::kMaxNameBytes + 1).zeros(16);
    lumo::io::MemoryInputStream in(tooLong.data().data(), tooLong.data().data() + tooLong.size());
    EXPECT_THROW(list.load(in), lumo::io::IOFormatException);
}

TEST(ResourceReadCheckListTest, AListGoneBeforeTheReaderLeavesNothingBehind) {
    const auto reader = scenarioWithResources({"bg_room", "bgm01"});
    auto list = std::make_unique<ResourceReadCheckList>(*reader);
    EXPECT_NE(reader->resourceUseRecorder(), nullptr);
    list = nullptr;
    EXPECT_EQ(reader->resourceUseRecorder(), nullptr);
    EXPECT_NE(reader->getResource(1), nullptr);  // would write into freed memory if still attached
}

}  // namespace
}  // namespace readmarkstest
