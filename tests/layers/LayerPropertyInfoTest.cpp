// The descriptors of the shared layer properties and their integer forms. The
// unit of each property is checked through the commands that use it
// (LayerManagerCmdExecutorTest).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/ManagedGlobalLayer.h"
#include "tests/support/FakeLayer.h"

namespace velmarin::test {
namespace {

using tov::LayerPropertyInfo;

TEST(LayerPropertyInfoTest, IndexTwentyHasNoDescriptorInAnyLayer) {
    FakeLayer fake("FakeLayer");
    tov::ManagedGlobalLayer global(nullptr);
    // Index 20 gives null from a plain fake layer, from the global layer and from the image layer
    // table alike.
    EXPECT_EQ(fake.propertyInfo(20), nullptr);
    EXPECT_EQ(global.propertyInfo(20), nullptr);
    EXPECT_EQ(tov::imageLayerPropertyInfo(20), nullptr);
    // The global layer returns the very descriptor pointer of the shared table for index 10.
    EXPECT_EQ(global.propertyInfo(10), tov::commonLayerPropertyInfo(10));
}

TEST(LayerPropertyInfoTest, IntegerFormsScaleByTheUnitAndTruncate) {
    const auto* opacity = tov::commonLayerPropertyInfo(10);
    const auto* sx = tov::commonLayerPropertyInfo(11);
    const auto* angle = tov::commonLayerPropertyInfo(15);
    // Unit 255: 0.5 gives 127.5, truncated to 127.
    EXPECT_EQ(opacity->toIntegerForm(0.5), 127);
    // Units shown here: 1.5 x 2048 = 3072 for index 11, and 12.5 x 10 = 125 for index 15.
    EXPECT_EQ(sx->toIntegerForm(1.5), 3072);
    EXPECT_EQ(angle->toIntegerForm(12.5), 125);
    // -125.9 truncates toward zero to -125, not down to -126.
    EXPECT_EQ(angle->toIntegerForm(-12.59), -125);
    EXPECT_EQ(sx->fromIntegerForm(3072), 1.5);
    EXPECT_EQ(opacity->fromIntegerForm(255), 1.0);
    // Out-of-range results saturate at the int32 limits, and NaN gives 0.
    EXPECT_EQ(sx->toIntegerForm(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(sx->toIntegerForm(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(sx->toIntegerForm(std::nan("")), 0);
}

}  // namespace
}  // namespace velmarin::test
