/*
 * Checks that image layers survive a save and load through the LayerManager: a saved scene loads
 * into a fresh world, saves to the same bytes and renders the same frame. The helpers saved and
 * load wrap manager.save and manager.load over in-memory streams, and load clears the manager
 * first. RecordTest builds its scenes through the fixture's world_ with buildScene and addSprite.
 * The tests then inspect one record's byte layout, load against a scenario lacking a resource
 * name, and load every truncation and many randomly damaged copies.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "tests/layers/image/ImageLayerFixture.h"
#include "tests/support/ByteMutator.h"

namespace {

using velmarin::test::ImageLayerTest;
using velmarin::test::ImageLayerWorld;
namespace p = tov::imageprop;

// Copies the manager's whole saved stream into a vector, so it can be compared byte for byte or
// fed back to load.
std::vector<std::uint8_t> saved(tov::LayerManager& manager) {
    lumo::io::ByteArrayOutputStream out;
    manager.save(out);
    return {out.data(), out.data() + out.size()};
}

// True when loaded; false when refused; IOException when damaged.
bool load(tov::LayerManager& manager, const std::vector<std::uint8_t>& bytes) {
    // Clearing first means a refused or failed load leaves no layers from an earlier attempt, and
    // a successful one holds only what the bytes describe.
    manager.clear();
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return manager.load(in);
}

class RecordTest : public ImageLayerTest {
protected:
    // A background, a blurred sprite, a sprite on four corners inside it and
    // one in 3D that is not shown.
    void buildScene() {
        world_->addLayer(1, {{p::kImage, velmarin::test::kRoom}, {p::kVisible, 1}, {p::kSx, 10}, {p::kSy, 10}});
        addSprite();
        // Four corner points as x, y pairs, written to the eight consecutive properties starting
        // at kP0x; transform kind 1 makes the layer use them.
        const double quad[8] = {5, 5, 60, 0, 70, 90, 0, 70};
        std::vector<std::pair<int, double>> props{
            {p::kImage, velmarin::test::kChara}, {p::kVisible, 1}, {p::kTransformKind, 1}};
        for (int i = 0; i < 8; ++i) props.emplace_back(p::kP0x + i, quad[i]);
        world_->addLayer(3, props, 2);
        // Transform kind 2 is the 3D placement and kX3d + 2 its z; without kVisible the layer is
        // not drawn but is still saved.
        world_->addLayer(4, {{p::kImage, velmarin::test::kChara}, {p::kTransformKind, 2}, {p::kX3d + 2, 100}});
    }
    // A blurred sprite with a hit image, as layer 2.
    void addSprite() {
        auto sprite = world_->addLayer(2, {{p::kImage, velmarin::test::kGirl},
                                           {p::kVisible, 1},
                                           {p::kX, 200},
                                           {p::kY, 80},
                                           {p::kOpacity, 0.75},
                                           {p::kAngle, -12.5},
                                           {p::kSox, 20},
                                           {p::kHitImage, velmarin::test::kMask},
                                           {p::kInterpolationMode, 1}});
        // Properties 120 and 121, set next, belong to the filter added here; the round-trip test
        // reads 121 back and expects the filter id 3 in the first slot.
        sprite->setFilter(3, 1, "BOX_BLUR_FILTER", 120);
        sprite->setProperty(120, 2);
        sprite->setProperty(121, 1);
        // update applies the pending properties before the layer is drawn or saved.
        sprite->update();
    }
};

TEST_F(RecordTest, SavedAndLoadedLayersShowTheSameFrame) {
    buildScene();
    // The frame is taken before saving so the reloaded world can be compared against it pixel for
    // pixel.
    const std::vector<std::uint32_t> frame = world_->frame();
    const std::vector<std::uint8_t> bytes = saved(world_->manager);

    // The second world uses the same reader_, so the saved resource names resolve to the same
    // images.
    ImageLayerWorld again(reader_);
    ASSERT_TRUE(load(again.manager, bytes));
    // Saving the loaded manager must reproduce the original bytes exactly, so nothing is lost or
    // reordered in the round trip.
    EXPECT_EQ(saved(again.manager), bytes);
    EXPECT_TRUE(again.frame() == frame);
    auto* sprite = dynamic_cast<tov::ImageLayer*>(again.manager.findLayer(2).get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getProperty(p::kHitImage), velmarin::test::kMask);
    EXPECT_EQ(sprite->filters().slots().at(0).id, 3u);
    EXPECT_EQ(sprite->getProperty(121), 1.0);
}

TEST_F(RecordTest, TheRecordsLayout) {
    auto layer = world_->newLayer();
    layer->setProperty(p::kImage, velmarin::test::kChara);
    layer->setProperty(p::kX, 7);
    layer->update();
    lumo::io::ByteArrayOutputStream out;
    layer->save(out);
    lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
    EXPECT_EQ(lumo::io::readUInt32(in), 0x4C676D49u);
    EXPECT_EQ(lumo::io::readUInt32(in), 0u);
    EXPECT_EQ(lumo::io::readString(in, 100), "chara");
    // Each property is a double carried in the 64 bits of an int64; this first one is kX, 7, so
    // the skipping loop below starts at index 2.
    EXPECT_EQ(std::bit_cast<double>(lumo::io::readInt64(in)), 7.0);
    // Up to HITIMAGE, which is an empty name, then 54 doubles and no filters.
    for (int i = 2; i < p::kHitImage; ++i) lumo::io::readInt64(in);
    // This zero word is the hit image's empty name; the doubles after it continue from the index
    // after kHitImage.
    EXPECT_EQ(lumo::io::readUInt32(in), 0u);
    for (int i = p::kHitImage + 1; i < p::kCount; ++i) lumo::io::readInt64(in);
    // A zero filter count ends the record, and zero bytes remaining proves nothing follows it.
    EXPECT_EQ(lumo::io::readUInt32(in), 0u);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(RecordTest, AResourceNameTheScenarioLacksFailsTheLoad) {
    buildScene();
    const std::vector<std::uint8_t> bytes = saved(world_->manager);
    tov::SecReader renamed;
    // The scenario opened here lacks a resource name that the saved scene uses, so the load must
    // throw instead of refusing or succeeding.
    velmarin::test::openScenario(renamed, dir_, "renamed.sec5", velmarin::test::imageScenario(true));
    ImageLayerWorld other(renamed);
    EXPECT_THROW(load(other.manager, bytes), lumo::io::IOFormatException);
}

TEST_F(RecordTest, CutAndDamagedRecordsFailCleanly) {
    addSprite();
    const std::vector<std::uint8_t> bytes = saved(world_->manager);
    ImageLayerWorld other(reader_);
    // Every strict prefix, from empty up to one byte short, must be refused or throw an
    // IOException; a true result fails and prints the cut size.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            EXPECT_FALSE(load(other.manager, cut)) << size;
        } catch (const lumo::io::IOException&) {
        }
    }
    // A fixed seed makes the 10000 mutations the same on every run.
    std::mt19937 rng(60);
    int loaded = 0;
    for (int i = 0; i < 10000; ++i) {
        std::vector<std::uint8_t> damaged = bytes;
        velmarin::test::mutateBytes(damaged, rng);
        try {
            // Damage that still loads is allowed, but what it yields must itself round-trip: save,
            // load and save again give identical bytes.
            if (load(other.manager, damaged)) {
                ++loaded;
                // What loads saves again and loads the same.
                const std::vector<std::uint8_t> first = saved(other.manager);
                ASSERT_TRUE(load(other.manager, first));
                ASSERT_EQ(saved(other.manager), first);
            }
        } catch (const lumo::io::IOException&) {
        }
    }
    // At least one mutation must load, so that the round-trip check above actually ran.
    EXPECT_GT(loaded, 0);
}

}  // namespace
