// The actor map and the stage's saved actor list.

#include <gtest/gtest.h>

#include <vector>

#include "game/stage/ActorMap.h"
#include "game/stage/Stage.h"
#include "platform/io/IOException.h"
#include "tests/game/stage/StageRecordBytes.h"
#include "tests/support/ByteWriter.h"

namespace {

using lumo::imagecompo::Point;
using tov5stage::Actor;
using tov5stage::ActorMap;
using tov5stage::Stage;
using velmarin::test::ByteWriter;
using velmarin::test::loadRecord;
using velmarin::test::savedRecord;

// The names come out in the map's iteration order, which the test below shows to be code-unit
// order.
std::vector<std::u16string> names(const ActorMap& map) {
    std::vector<std::u16string> out;
    for (const auto& [name, actor] : map) out.push_back(name);
    return out;
}

TEST(ActorMapTest, FindCreateInsertAndRemove) {
    ActorMap map;
    EXPECT_EQ(map.find(u"Bob"), nullptr);
    // A second call returns the same actor. A new actor has -1 for its preferences and box
    // anchors, 0 for its offsets, and no layer id or position.
    const auto bob = map.findOrCreate(u"Bob");
    EXPECT_EQ(map.findOrCreate(u"Bob"), bob);
    EXPECT_EQ(bob->clampPreference, -1);
    EXPECT_EQ(bob->avoidPreference, -1);
    EXPECT_EQ(bob->boxAnchorX, -1);
    EXPECT_EQ(bob->boxAnchorY, -1);
    EXPECT_EQ(bob->offsetX, 0);
    EXPECT_FALSE(bob->layerId);
    EXPECT_FALSE(bob->position);

    bob->offsetX = 9;
    // create replaces an existing actor of that name with a fresh one, so the offset of 9 is gone.
    const auto fresh = map.create(u"Bob");
    EXPECT_NE(fresh, bob);
    EXPECT_EQ(map.find(u"Bob")->offsetX, 0);

    // insert refuses a name already present and also refuses null, leaving the stored actor
    // unchanged.
    EXPECT_FALSE(map.insert(std::make_shared<Actor>(u"Bob")));
    EXPECT_EQ(map.find(u"Bob"), fresh);
    EXPECT_TRUE(map.insert(std::make_shared<Actor>(u"Alice")));
    EXPECT_FALSE(map.insert(nullptr));
    // Code-unit order: 'Z' (0x5A) before 'a' (0x61).
    map.findOrCreate(u"alice");
    map.findOrCreate(u"Zed");
    EXPECT_EQ(names(map), (std::vector<std::u16string>{u"Alice", u"Bob", u"Zed", u"alice"}));

    EXPECT_TRUE(map.remove(u"Zed"));
    EXPECT_FALSE(map.remove(u"Zed"));
    EXPECT_EQ(map.size(), 3u);
}

TEST(ActorMapTest, FindByLayerIdTakesTheFirstInNameOrder) {
    ActorMap map;
    map.findOrCreate(u"Carol")->layerId = 31;
    map.findOrCreate(u"Bob")->layerId = 31;
    map.findOrCreate(u"Alice");
    // Carol and Bob share layer 31, and Bob comes first in name order.
    EXPECT_EQ(map.findByLayerId(31)->name, u"Bob");
    EXPECT_EQ(map.findByLayerId(30), nullptr);
}

// Alice with everything set, Bob with the defaults.
void fill(ActorMap& map) {
    const auto alice = map.findOrCreate(u"Alice");
    alice->layerId = 33;
    alice->position = Point{-10, 20};
    alice->clampPreference = 1;
    alice->avoidPreference = 0;
    alice->offsetX = 5;
    alice->offsetY = -6;
    alice->boxAnchorX = 0;
    alice->boxAnchorY = 2;
    map.findOrCreate(u"Bob");
}

std::vector<std::uint8_t> filledListBytes() {
    ByteWriter w;
    // The layout is a u32 count, then for each actor a u32 name length and that many UTF-16 units,
    // a flag byte and i32 layer, a flag byte and two i32 for the position, two preference bytes,
    // and four i32 for offsetX, offsetY, boxAnchorX and boxAnchorY.
    w.u32(2);
    w.u32(5).u16('A').u16('l').u16('i').u16('c').u16('e');
    w.u8(1).i32(33).u8(1).i32(-10).i32(20).u8(1).u8(0).i32(5).i32(-6).i32(0).i32(2);
    w.u32(3).u16('B').u16('o').u16('b');
    // Bob's two preferences of -1 are saved as 0xFF bytes.
    w.u8(0).u8(0).u8(0xFF).u8(0xFF).i32(0).i32(0).i32(-1).i32(-1);
    return w.data();
}

TEST(ActorListRecordTest, HasItsLayoutAndLoadsBackWithTheNoWishPreferences) {
    Stage stage(nullptr, nullptr, nullptr, nullptr);
    fill(stage.actors());
    const std::vector<std::uint8_t> bytes = savedRecord(stage);
    EXPECT_EQ(bytes, filledListBytes());

    Stage loaded(nullptr, nullptr, nullptr, nullptr);
    // Loading replaces the whole list, so this stale actor is gone afterwards.
    loaded.findOrCreateActor(u"Stale");
    // The value starts at 1 so that reading 0 afterwards proves the load wrote it.
    std::size_t left = 1;
    ASSERT_TRUE(loadRecord(loaded, bytes, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(loaded.findActor(u"Stale"), nullptr);
    EXPECT_EQ(loaded.findActor(u"Bob")->avoidPreference, -1);
    EXPECT_EQ(loaded.findActor(u"Bob")->clampPreference, -1);
    EXPECT_EQ(loaded.findActor(u"Alice")->avoidPreference, 0);
    EXPECT_EQ(loaded.findActor(u"Alice")->position, (Point{-10, 20}));
    EXPECT_EQ(savedRecord(loaded), bytes);
}

TEST(ActorListRecordTest, AnyNonZeroFlagCountsAndTheFirstOfTwinNamesStays) {
    ByteWriter w;
    w.u32(2);
    // A layer flag of 7 counts as set, so the layer is 40. The avoid byte 0x80 is read as signed
    // and gives -128.
    w.u32(1).u16('A').u8(7).i32(40).u8(0).u8(1).u8(0x80).i32(0).i32(0).i32(0).i32(0);
    // This is a second actor named "A"; the first one read is kept and this one is dropped.
    w.u32(1).u16('A').u8(0).u8(0).u8(0).u8(0).i32(0).i32(0).i32(0).i32(0);
    Stage stage(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(loadRecord(stage, w.data()));
    ASSERT_EQ(stage.actors().size(), 1u);
    EXPECT_EQ(stage.findActor(u"A")->layerId, 40);
    EXPECT_EQ(stage.findActor(u"A")->clampPreference, 1);
    EXPECT_EQ(stage.findActor(u"A")->avoidPreference, -128);
}

TEST(ActorListRecordTest, DamagedListsThrowAndKeepTheActorsReadSoFar) {
    const std::vector<std::uint8_t> good = filledListBytes();
    // Alice's record ends after 4 + 4 + 10 + 5 + 9 + 2 + 16 bytes.
    const std::size_t aliceEnd = 50;
    for (std::size_t length = 0; length < good.size(); ++length) {
        Stage stage(nullptr, nullptr, nullptr, nullptr);
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(loadRecord(stage, cut), lumo::io::IOFormatException) << length;
        EXPECT_EQ(stage.actors().size(), length >= aliceEnd ? 1u : 0u) << length;
    }
    ByteWriter tooLong;
    // A name one unit longer than kMaxNameLength is refused before any name units are read.
    tooLong.u32(1).u32(Actor::kMaxNameLength + 1);
    ByteWriter hugeCount;
    // This count promises more actors than the bytes can hold, and the load throws.
    hugeCount.u32(0xFFFFFFFF);
    for (const ByteWriter* w : {&tooLong, &hugeCount}) {
        Stage stage(nullptr, nullptr, nullptr, nullptr);
        EXPECT_THROW(loadRecord(stage, w->data()), lumo::io::IOFormatException);
    }
}

}  // namespace
