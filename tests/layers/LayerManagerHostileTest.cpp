// Damaged layer sets: every load ends with a result or an IOFormatException,
// never with more than a bounded allocation.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/io/IOException.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

// The limit is 1 MiB for any single allocation while a mutated set loads.
constexpr std::size_t kMaxAllocation = 1 << 20;

// A load returning true or false gives Loaded or Refused; an IOFormatException gives Malformed.
enum class Outcome { kLoaded, kRefused, kMalformed };

Outcome loadInto(tov::LayerManager& manager, const std::vector<std::uint8_t>& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    try {
        // Only IOFormatException is caught; any other exception escapes and fails the test.
        return manager.load(in) ? Outcome::kLoaded : Outcome::kRefused;
    } catch (const lumo::io::IOFormatException&) {
        return Outcome::kMalformed;
    }
}

// Loads into a fresh manager under an allocation counter. What loads must
// save into a record that loads back into the same layer set.
Outcome loadCounted(const std::vector<std::uint8_t>& bytes, std::size_t* largest) {
    tov::LayerManager manager;
    FixedLayerTree fixed(manager);
    Outcome outcome;
    {
        // The counter covers only the load, so the save and reload that follow are not counted.
        // largest is read before the counter goes out of scope.
        AllocationCounter counter;
        outcome = loadInto(manager, bytes);
        *largest = counter.largest();
    }
    // A set that loaded must save, load again and save to the same bytes.
    if (outcome == Outcome::kLoaded) {
        const auto first = LayerManagerTest::saved(manager);
        LoadedSet again(first);
        EXPECT_TRUE(again.result);
        EXPECT_EQ(LayerManagerTest::saved(again.manager), first);
    }
    return outcome;
}

class LayerManagerHostileTest : public LayerManagerTest {
protected:
    // A set with parents, equal depths, a detached layer and the focus.
    std::vector<std::uint8_t> validSet() {
        // Layer 1 has depth 3. Layers 2 and 3 share parent 1 and depth 0, layer 4 is attached
        // under no parent, and the focus is on 2.
        addFake(1, tov::LayerManager::kGraphAreaId, 3, "FakeLayer", "parent");
        addFake(2, 1, 0, "FakeLayer", "a");
        addFake(3, 1, 0, "FakeLayer", "b");
        addFake(4, 0);
        manager.setFocus(2);
        return saved(manager);
    }
};

TEST_F(LayerManagerHostileTest, HugeLengthsAndCountsFailBeforeAllocating) {
    ByteWriter nameLength;
    // These are three hand-built records: a name length of 0x80000000, a layer count of
    // 0xFFFFFFFF, and an unregistered type name. Each must fail as malformed without any
    // allocation above 4096 bytes.
    nameLength.tag("LayM").u32(0).u32(1).i32(5).u32(0x80000000u).ascii("FakeLayer");
    ByteWriter count;
    count.tag("LayM").u32(0).u32(0xFFFFFFFFu).zeros(10);
    ByteWriter unknownType;
    unknownType.tag("LayM").u32(0).u32(1).i32(5).u32(6).ascii("Mystery").zeros(12).tag("FakL");
    for (const ByteWriter* w : {&nameLength, &count, &unknownType}) {
        std::size_t largest = 0;
        EXPECT_EQ(loadCounted(w->data(), &largest), Outcome::kMalformed);
        EXPECT_LE(largest, 4096u);
    }
}

TEST_F(LayerManagerHostileTest, EveryTruncationIsMalformed) {
    const auto bytes = validSet();
    // Every proper prefix, including the empty one, must be malformed; only the whole record
    // loads.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        std::size_t largest = 0;
        EXPECT_EQ(loadCounted(head, &largest), Outcome::kMalformed) << cut;
    }
    std::size_t largest = 0;
    EXPECT_EQ(loadCounted(bytes, &largest), Outcome::kLoaded);
}

TEST_F(LayerManagerHostileTest, SeededMutationsEndCleanly) {
    const auto original = validSet();
    // The fixed seed makes the 10000 mutations the same on every run, so a failing index can be
    // reproduced.
    std::mt19937 rng(57);
    int loaded = 0, refused = 0, malformed = 0;
    for (int i = 0; i < 10000; ++i) {
        std::vector<std::uint8_t> bytes = original;
        mutateBytes(bytes, rng);
        std::size_t largest = 0;
        switch (loadCounted(bytes, &largest)) {
            case Outcome::kLoaded: ++loaded; break;
            case Outcome::kRefused: ++refused; break;
            case Outcome::kMalformed: ++malformed; break;
        }
        ASSERT_LE(largest, kMaxAllocation) << "mutation " << i;
    }
    // The mutations reach every way out.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(malformed, 0);
}

}  // namespace
}  // namespace velmarin::test
