// Layer properties bound to user settings: applied at once and on every
// change, one binding per layer and property, each setting observed once,
// bindings gone with their layer, and the saved record with its damage.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/settings/SettingItemAnyInt.h"
#include "engine/settings/UserSettingManager.h"
#include "layers/attributes/UserLayerAttributeManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tov::UserLayerAttributeManager;
using velmarin::test::ByteWriter;

// Range -1000 to 1000, so the tests can drive the settings negative. The id also serves as the
// display name.
std::shared_ptr<tov::SettingItemAnyInt> linearItem(const std::u16string& id, std::int32_t value) {
    return std::make_shared<tov::SettingItemAnyInt>(id, id, tov::SettingItemAnyInt::kTypeIntLinear, value, -1000,
                                                    1000, u"", u"");
}

// Returns exactly the bytes that save wrote, for comparison and for loading again.
Bytes savedRecord(UserLayerAttributeManager& attributes) {
    lumo::io::ByteArrayOutputStream out;
    attributes.save(out);
    return {out.data(), out.data() + out.size()};
}

// Passes on load's result, and any IOFormatException load throws escapes to the caller.
bool load(UserLayerAttributeManager& attributes, const Bytes& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return attributes.load(in);
}

// Two settings (Brightness 7, Volume 4) and fake layers 3 and 5. The setting items and layers
// exist before attributes is constructed, because members are built in declaration order.
class UserLayerAttributeTest : public velmarin::test::LayerManagerTest {
protected:
    UserLayerAttributeTest() {
        settings.addItem(brightness);
        settings.addItem(volume);
        layer3 = addFake(3);
        layer5 = addFake(5);
    }

    std::shared_ptr<tov::SettingItemAnyInt> brightness = linearItem(u"Brightness", 7);
    std::shared_ptr<tov::SettingItemAnyInt> volume = linearItem(u"Volume", 4);
    tov::UserSettingManager settings;
    std::shared_ptr<velmarin::test::FakeLayer> layer3;
    std::shared_ptr<velmarin::test::FakeLayer> layer5;
    UserLayerAttributeManager attributes{manager, settings};
};

TEST_F(UserLayerAttributeTest, ABindingSetsThePropertyAtOnceAndFollowsEveryChange) {
    ASSERT_TRUE(attributes.bind(u"Brightness", 3, 10, 255.0 / 10.0));
    // The factor 25.5 is applied at once: 7 * 25.5 = 178.5. The change to -2 is pushed at once
    // too: -2 * 25.5 = -51.
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 178.5);
    brightness->setValue(-2);
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), -51.0);
    // Another setting's change leaves the property alone.
    layer3->setProperty(10, 1.0);
    volume->setValue(9);
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 1.0);
}

// A layer and property pair binds only once: later binds fail whatever their setting or factor,
// and the first binding's 7 * 2 = 14 stays. The refused Volume bind adds no observer, so Volume's
// change leaves 14.
TEST_F(UserLayerAttributeTest, ASecondBindingOfTheSamePropertyChangesNothing) {
    ASSERT_TRUE(attributes.bind(u"Brightness", 3, 10, 2.0));
    EXPECT_FALSE(attributes.bind(u"Volume", 3, 10, 100.0));
    EXPECT_FALSE(attributes.bind(u"Brightness", 3, 10, 3.0));
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 14.0);
    EXPECT_EQ(attributes.bindings().size(), 1u);
    EXPECT_EQ(volume->observerCount(), 0u);
    volume->setValue(1);
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 14.0);
    // Another property of the same layer binds.
    EXPECT_TRUE(attributes.bind(u"Volume", 3, 11, 1.0));
}

TEST_F(UserLayerAttributeTest, NothingBindsWithoutTheLayerOrTheSetting) {
    // Layer 4 does not exist, Contrast is not registered, and setting ids are matched
    // case-sensitively.
    EXPECT_FALSE(attributes.bind(u"Brightness", 4, 10, 1.0));
    EXPECT_FALSE(attributes.bind(u"Contrast", 3, 10, 1.0));
    EXPECT_FALSE(attributes.bind(u"brightness", 3, 10, 1.0));  // ids differ by case
    EXPECT_TRUE(attributes.bindings().empty());
    EXPECT_EQ(attributes.settingUseCount(u"Contrast"), 0);
    EXPECT_EQ(brightness->observerCount(), 0u);
}

TEST_F(UserLayerAttributeTest, EachSettingIsObservedOnceUntilItsLastBindingGoes) {
    ASSERT_TRUE(attributes.bind(u"Brightness", 3, 10, 1.0));
    ASSERT_TRUE(attributes.bind(u"Brightness", 5, 10, 2.0));
    ASSERT_TRUE(attributes.bind(u"Brightness", 5, 11, 3.0));
    // Three bindings share a single observer on Brightness, while settingUseCount counts the
    // bindings.
    EXPECT_EQ(brightness->observerCount(), 1u);
    EXPECT_EQ(attributes.settingUseCount(u"Brightness"), 3);

    attributes.unbindLayer(5);
    EXPECT_EQ(brightness->observerCount(), 1u);
    EXPECT_EQ(attributes.settingUseCount(u"Brightness"), 1);
    brightness->setValue(20);
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 20.0);
    // Layer 5 was last written at value 7: 7 * 2 = 14. The change to 20 after unbinding no longer
    // reaches it.
    EXPECT_DOUBLE_EQ(layer5->getProperty(10), 14.0);  // unbound: the value of the last change it saw

    attributes.unbindLayer(3);
    // The observer goes only when the setting's last binding is removed.
    EXPECT_EQ(brightness->observerCount(), 0u);
    EXPECT_EQ(attributes.settingUseCount(u"Brightness"), 0);
    EXPECT_TRUE(attributes.bindings().empty());
}

TEST_F(UserLayerAttributeTest, DeletingTheLayerDropsItsBindings) {
    ASSERT_TRUE(attributes.bind(u"Brightness", 3, 10, 1.0));
    ASSERT_TRUE(attributes.bind(u"Volume", 3, 12, 1.0));
    ASSERT_TRUE(attributes.bind(u"Volume", 5, 12, 1.0));
    // Removing layer 3 from the manager drops both of its bindings, and Brightness, which only
    // layer 3 used, loses its observer.
    manager.removeLayer(3);
    ASSERT_EQ(attributes.bindings().size(), 1u);
    EXPECT_EQ(attributes.bindings()[0].layerId, 5);
    EXPECT_EQ(brightness->observerCount(), 0u);
    EXPECT_EQ(volume->observerCount(), 1u);
    // A new layer under the old id is not bound.
    const auto again = addFake(3);
    brightness->setValue(30);
    // Bindings are not kept by id, so a new layer 3 ignores the change and keeps 0.
    EXPECT_DOUBLE_EQ(again->getProperty(10), 0.0);
    // The reset of a new game drops the rest.
    ASSERT_TRUE(attributes.reset());
    EXPECT_TRUE(attributes.bindings().empty());
    EXPECT_EQ(volume->observerCount(), 0u);
}

TEST_F(UserLayerAttributeTest, TheManagerLeavesItsItemsWhenItGoes) {
    {
        // Destroying a manager removes its observers, so the later setValue notifies no destroyed
        // object.
        UserLayerAttributeManager local(manager, settings);
        ASSERT_TRUE(local.bind(u"Volume", 5, 10, 1.0));
        EXPECT_EQ(volume->observerCount(), 1u);
    }
    EXPECT_EQ(volume->observerCount(), 0u);
    volume->setValue(3);  // tells nobody
}

// A factor that is not finite (a zero denominator) or a product beyond the
// doubles never reaches a layer as an infinity or a NaN.
TEST_F(UserLayerAttributeTest, AProductThatIsNotFiniteReachesTheLayerSaturated) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::int32_t value;
        double factor;
        double expected;
    };
    // Products are clamped to the int32 range, and NaN results, including 0 * infinity and a NaN
    // factor, become 0. 7 * 1e308 overflows to infinity and saturates like an infinite factor.
    const Case cases[] = {
        {7, inf, 2147483647.0},     {7, -inf, -2147483648.0}, {-7, inf, -2147483648.0},
        {0, inf, 0.0},              {7, nan, 0.0},            {7, 1e308, 2147483647.0},
        {-7, 1e308, -2147483648.0}, {7, 0.5, 3.5},
    };
    // Each case binds its own property from 20 upward while Brightness holds the case's value, so
    // every binding stays live for the change to -1 that follows.
    std::int32_t property = 20;
    for (const Case& c : cases) {
        brightness->setValue(c.value);
        ASSERT_TRUE(attributes.bind(u"Brightness", 3, property, c.factor)) << property;
        EXPECT_EQ(layer3->getProperty(property), c.expected) << c.value << " x " << c.factor;
        ++property;
    }
    brightness->setValue(-1);
    // Property 20 has the infinite factor, so -1 * inf saturates to the minimum. Property 24 has
    // the NaN factor and stays 0.
    EXPECT_EQ(layer3->getProperty(20), -2147483648.0);
    EXPECT_EQ(layer3->getProperty(24), 0.0);
}

TEST_F(UserLayerAttributeTest, TheRecordListsTheBindingsAndLoadsThemApplied) {
    ASSERT_TRUE(attributes.bind(u"Brightness", 3, 10, 25.5));
    ASSERT_TRUE(attributes.bind(u"Volume", -2, 1, -0.25));
    const Bytes record = savedRecord(attributes);
    // Layout: a u32 count, then for each binding a u32 id length in UTF-16 units (10 for
    // Brightness, 6 for Volume), the UTF-16 id, the i32 layer, the i32 property and the f64
    // factor.
    const Bytes expected = ByteWriter()
                               .u32(2)
                               .u32(10).utf16(u"Brightness").i32(3).i32(10).f64(25.5)
                               .u32(6).utf16(u"Volume").i32(-2).i32(1).f64(-0.25)
                               .take();
    EXPECT_EQ(record, expected);

    // Into a fresh game: both layers exist again, one with another value.
    ASSERT_TRUE(attributes.reset());
    layer3->setProperty(10, 0.0);
    brightness->setValue(2);
    UserLayerAttributeManager loaded(manager, settings);
    // Loading applies the setting's current value 2: 2 * 25.5 = 51.
    ASSERT_TRUE(load(loaded, record));
    EXPECT_EQ(loaded.bindings().size(), 2u);
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 51.0);
    // The layers' own records may set the property afterwards; afterLoad sets it again.
    layer3->setProperty(10, 5.0);
    // afterLoad writes the bound values again over whatever was set after load.
    ASSERT_TRUE(loaded.afterLoad());
    EXPECT_DOUBLE_EQ(layer3->getProperty(10), 51.0);
    // Saving the loaded manager gives back the same bytes.
    EXPECT_EQ(savedRecord(loaded), record);
}

TEST_F(UserLayerAttributeTest, LoadingDropsBindingsWhoseSettingOrLayerIsGone) {
    // Four entries: an unknown setting, a missing layer 99, and the same pair on layer 5 twice.
    // Only the first pair entry is kept: Volume 4 * 2 = 8, not 4 * 3.
    const Bytes record = ByteWriter()
                             .u32(4)
                             .u32(7).utf16(u"Removed").i32(3).i32(10).f64(1.0)
                             .u32(6).utf16(u"Volume").i32(99).i32(10).f64(1.0)
                             .u32(6).utf16(u"Volume").i32(5).i32(10).f64(2.0)
                             .u32(6).utf16(u"Volume").i32(5).i32(10).f64(3.0)  // the pair again
                             .take();
    ASSERT_TRUE(load(attributes, record));
    ASSERT_EQ(attributes.bindings().size(), 1u);
    EXPECT_EQ(attributes.bindings()[0].layerId, 5);
    EXPECT_DOUBLE_EQ(layer5->getProperty(10), 8.0);
    EXPECT_EQ(attributes.settingUseCount(u"Volume"), 1);
    EXPECT_EQ(attributes.settingUseCount(u"Removed"), 0);
}

TEST_F(UserLayerAttributeTest, ADamagedRecordFailsWithAFormatError) {
    ASSERT_TRUE(attributes.bind(u"Brightness", 3, 10, 25.5));
    ASSERT_TRUE(attributes.bind(u"Volume", 5, 1, -0.25));
    const Bytes good = savedRecord(attributes);
    // Every strict prefix of a good record, the empty one included, must throw IOFormatException
    // rather than load part of it.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        UserLayerAttributeManager loaded(manager, settings);
        EXPECT_THROW(load(loaded, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))),
                     lumo::io::IOFormatException)
            << cut;
    }
    const Bytes hostile[] = {
        ByteWriter().u32(0xFFFFFFFF).take(),                                 // a count with nothing behind it
        ByteWriter().u32(1).u32(1048577).utf16(u"Brightness").take(),        // an id over the limit
        ByteWriter().u32(1).u32(0x80000000).take(),                          // a negative length
        ByteWriter().u32(1).u32(3).utf16(u"Vol").i32(5).i32(10).take(),      // the factor cut off
    };
    for (const Bytes& bytes : hostile) {
        UserLayerAttributeManager loaded(manager, settings);
        EXPECT_THROW(load(loaded, bytes), lumo::io::IOFormatException);
    }

    // The fixed seed makes the 3000 mutations the same on every run. A mutated record may be
    // refused by a false result or by an exception, and anything it does load must be consistent.
    std::mt19937 rng(140);
    for (int i = 0; i < 3000; ++i) {
        Bytes bytes = good;
        velmarin::test::mutateBytes(bytes, rng);
        UserLayerAttributeManager loaded(manager, settings);
        try {
            if (!load(loaded, bytes)) continue;
        } catch (const lumo::io::IOFormatException&) {
            continue;
        }
        // Whatever loaded holds only bindings of existing layers and settings, once each.
        for (const auto& binding : loaded.bindings()) {
            EXPECT_NE(manager.findLayer(binding.layerId), nullptr);
            EXPECT_NE(settings.findItem(binding.settingId), nullptr);
        }
        // At most the two bindings of the good record can survive, since duplicates of a pair are
        // dropped.
        EXPECT_LE(loaded.bindings().size(), 2u);
    }
    // Each loaded manager was destroyed with its observers, so only the fixture's own Brightness
    // binding can still observe.
    EXPECT_LE(brightness->observerCount(), 1u);
}

}  // namespace
