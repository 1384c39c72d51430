// The layer set's saved record: its exact bytes, where layers come back in the
// component tree, the key focus, and what a load refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/IOException.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

using tov::LayerManager;

// A length-prefixed string: a u32 byte count, then the characters with no terminator, the form
// that type names and labels take in the record.
void str(ByteWriter& w, const std::string& s) { w.u32(static_cast<std::uint32_t>(s.size())).ascii(s); }

// The bytes the fake layer writes for itself: its tag, two zero ints, the depth it was added with,
// and its label.
std::vector<std::uint8_t> fakeRecord(std::int32_t depth, const std::string& label) {
    ByteWriter w;
    w.tag("FakL");
    w.i32(0);
    w.i32(0);
    w.i32(depth);
    str(w, label);
    return w.take();
}

// One entry of the layer set, with the fake's record.
void entry(ByteWriter& w, std::int32_t id, const std::string& type, std::uint32_t hasParent, std::int32_t parentId,
           std::uint32_t childIndex, const std::string& label = {}) {
    // Field order of one entry: id, type name, parent flag, parent id, index among the parent's
    // children, then the layer's own record at depth 0.
    w.i32(id);
    str(w, type);
    w.u32(hasParent);
    w.i32(parentId);
    w.u32(childIndex);
    w.bytes(fakeRecord(0, label));
}

// The whole set: tag, version 0, entry count, the entries, a focus flag byte and the focus id. The
// count is written as given, so the callback must write exactly that many entries.
std::vector<std::uint8_t> layerSet(std::uint32_t count, const std::function<void(ByteWriter&)>& entries,
                                   std::uint8_t focusFlag = 0, std::int32_t focusId = 0) {
    ByteWriter w;
    w.tag("LayM");
    w.u32(0);
    w.u32(count);
    entries(w);
    w.u8(focusFlag);
    w.i32(focusId);
    return w.take();
}

TEST_F(LayerManagerTest, AnEmptySetIsSeventeenBytes) {
    // 4 tag bytes, version 0, count 0, focus flag 0 and focus id 0 give 4 + 4 + 4 + 1 + 4 = 17
    // bytes, which is what layerSet(0, ...) writes with no entries.
    const std::vector<std::uint8_t> expected = {0x4C, 0x61, 0x79, 0x4D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(saved(manager), expected);
    const LoadedSet loaded(expected);
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.remaining, 0u);
    EXPECT_EQ(loaded.manager.countLayers(), 0u);
}

TEST_F(LayerManagerTest, EntriesAreWrittenInIdOrderWithTheirParentAndIndex) {
    addFake(9, LayerManager::kGraphAreaId, 5, "FakeLayer", "nine");
    addFake(-7, 0, 0, "FakeLayer", "detached");
    manager.setFocus(9);
    // Layer -7 was added second but is written first because entries follow ascending id. A
    // detached layer writes 0 for its parent flag, parent id and index, and parent id -3 is the
    // graph area.
    const auto expected = layerSet(2, [](ByteWriter& w) {
        w.i32(-7);
        str(w, "FakeLayer");
        w.u32(0);
        w.i32(0);
        w.u32(0);
        w.bytes(fakeRecord(0, "detached"));
        w.i32(9);
        str(w, "FakeLayer");
        w.u32(1);
        w.i32(-3);
        w.u32(0);
        w.bytes(fakeRecord(5, "nine"));
    }, 1, 9);
    EXPECT_EQ(saved(manager), expected);
}

TEST_F(LayerManagerTest, SaveAndLoadRestoreParentsOrderAndFocus) {
    addFake(1, LayerManager::kGraphAreaId, 10, "FakeLayer", "one");
    // Equal depths under one parent, added so that their order differs from the id order.
    addFake(30, 1, 4);
    addFake(20, 1, 4);
    addFake(25, 1, 7);
    addFake(40, 1, 4);
    // Under a component that is no layer's: saved without parent.
    lumo::imagecompo::InputableComponent stray;
    const auto orphan = addFake(50, 0);
    stray.addChild(orphan->component());
    addFake(60, 0);
    manager.setFocus(20);
    const auto bytes = saved(manager);

    LoadedSet loaded(bytes);
    ASSERT_TRUE(loaded.result);
    EXPECT_EQ(loaded.remaining, 0u);
    EXPECT_EQ(loaded.manager.countLayers(), 7u);
    EXPECT_EQ(loaded.fake(1)->label(), "one");
    EXPECT_EQ(loaded.fake(1)->component()->getParent(), loaded.tree.graphArea());
    // Layer 1's children are read in tree order: 25 (depth 7) first, then 30, 20 and 40 in the
    // order they were added, not in id order. Entries are saved in id order, so the saved child
    // index is what restores this order.
    std::vector<std::int32_t> children;
    for (const auto* c : loaded.fake(1)->component()->getChildren()) {
        children.push_back(*loaded.manager.findIdByComponent(c));
    }
    EXPECT_EQ(children, (std::vector<std::int32_t>{25, 30, 20, 40}));
    EXPECT_EQ(loaded.fake(50)->component()->getParent(), nullptr);
    EXPECT_EQ(loaded.fake(60)->component()->getParent(), nullptr);
    EXPECT_TRUE(loaded.manager.hasFocus());
    EXPECT_EQ(loaded.manager.focusId(), 20);
    EXPECT_TRUE(loaded.fake(20)->component()->hasFocus());
    // Saving the loaded set gives back the same bytes, placement and focus included.
    EXPECT_EQ(saved(loaded.manager), bytes);
    // Undoes the attachment made above before stray leaves scope.
    stray.removeChild(orphan->component());
}

TEST_F(LayerManagerTest, AForeignTagOrVersionIsRefusedWithoutReadingOn) {
    // Each header is wrong in one field: a foreign tag with version 0, or the right tag with
    // version 1.
    for (const auto& [tag, version] : {std::pair{"LayX", 0u}, std::pair{"LayM", 1u}}) {
        ByteWriter w;
        w.tag(tag);
        w.u32(version);
        w.u32(0);
        w.u8(0);
        w.i32(0);
        const LoadedSet loaded(w.data());
        EXPECT_FALSE(loaded.result) << tag << version;
        // 9 bytes are left (4 count, 1 focus flag, 4 focus id), so the load stopped right after
        // the tag and version.
        EXPECT_EQ(loaded.remaining, 9u);
    }
}

TEST_F(LayerManagerTest, ARefusedRecordStopsTheLoadBeforePlacingAndFocus) {
    // Layer 2's record is refused, so layer 3 is never read.
    const auto bytes = layerSet(3, [](ByteWriter& w) {
        entry(w, 1, "FakeLayer", 1, -3, 0);
        entry(w, 2, "FakeLayer", 1, -3, 1, FakeLayer::kRefusedLabel);
        entry(w, 3, "FakeLayer", 1, -3, 2);
    }, 1, 1);
    LoadedSet loaded(bytes);
    EXPECT_FALSE(loaded.result);
    // Layer 1 was read before the refusal and stays registered, but it is not placed under the
    // graph area and gets no focus. Placing and focus happen only after every entry is read.
    EXPECT_EQ(loaded.manager.countLayers(), 1u);
    ASSERT_NE(loaded.fake(1), nullptr);
    EXPECT_EQ(loaded.fake(1)->component()->getParent(), nullptr);
    EXPECT_FALSE(loaded.manager.hasFocus());
}

TEST_F(LayerManagerTest, AnIdReadTwiceOrAFixedIdKeepsItsFirstLayer) {
    // The second entry for id 5 and the entry for fixed id -3 are dropped whole, parent fields
    // included, so 5 stays detached and -3 stays the graph area.
    const auto bytes = layerSet(4, [](ByteWriter& w) {
        entry(w, 5, "FakeLayer", 0, 0, 0, "first");
        entry(w, 5, "FakeLayer", 1, -3, 0, "second");
        entry(w, -3, "FakeLayer", 1, -1, 0, "fixed");
        entry(w, 6, "FakeLayer", 1, 5, 0, "after");
    });
    LoadedSet loaded(bytes);
    ASSERT_TRUE(loaded.result);
    EXPECT_EQ(loaded.manager.countLayers(), 2u);
    EXPECT_EQ(loaded.fake(5)->label(), "first");
    EXPECT_EQ(loaded.fake(5)->component()->getParent(), nullptr);
    EXPECT_EQ(loaded.manager.findComponent(-3), loaded.tree.graphArea());
    // Layer 6 names parent 5 and lands under the first layer 5.
    EXPECT_EQ(loaded.fake(6)->component()->getParent(), loaded.fake(5)->component());
}

TEST_F(LayerManagerTest, ParentsThatCannotTakeTheChildLeaveItDetached) {
    // A layer under itself, two layers under each other, and a missing parent.
    const auto bytes = layerSet(4, [](ByteWriter& w) {
        // Layer 1 names itself as parent, 2 and 3 name each other, and 77 is no layer. The focus
        // id 77 is missing as well.
        entry(w, 1, "FakeLayer", 1, 1, 0);
        entry(w, 2, "FakeLayer", 1, 3, 0);
        entry(w, 3, "FakeLayer", 1, 2, 0);
        entry(w, 4, "FakeLayer", 1, 77, 0);
    }, 1, 77);
    LoadedSet loaded(bytes);
    ASSERT_TRUE(loaded.result);
    EXPECT_EQ(loaded.fake(1)->component()->getParent(), nullptr);
    EXPECT_EQ(loaded.fake(4)->component()->getParent(), nullptr);
    // 3 goes under 2 first (parent id 2 sorts first); 2 then cannot go under its own child.
    EXPECT_EQ(loaded.fake(3)->component()->getParent(), loaded.fake(2)->component());
    EXPECT_EQ(loaded.fake(2)->component()->getParent(), nullptr);
    EXPECT_FALSE(loaded.manager.hasFocus());
}

// Reading an unregistered type name throws IOFormatException. Layer 1, read before it, stays
// registered in the target.
TEST_F(LayerManagerTest, AnUnregisteredTypeFailsTheLoadThere) {
    const auto bytes = layerSet(2, [](ByteWriter& w) {
        entry(w, 1, "FakeLayer", 0, 0, 0);
        entry(w, 2, "NoSuchLayer", 0, 0, 0);
    });
    LayerManager target;
    FixedLayerTree fixed(target);
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    EXPECT_THROW(target.load(in), lumo::io::IOFormatException);
    EXPECT_EQ(target.countLayers(), 1u);
}

}  // namespace
}  // namespace velmarin::test
