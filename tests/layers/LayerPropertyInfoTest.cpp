// The descriptors of the shared layer properties and their integer forms.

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

struct Expected {
    int index;
    std::string name;
    bool discrete;
    int resourceKind;
    int unit;
};

void expectTable(const std::vector<Expected>& table, const LayerPropertyInfo* (*lookUp)(int)) {
    for (const Expected& e : table) {
        SCOPED_TRACE(e.index);
        const LayerPropertyInfo* info = lookUp(e.index);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, e.name);
        EXPECT_EQ(info->discrete, e.discrete);
        EXPECT_EQ(info->resourceKind, e.resourceKind);
        EXPECT_EQ(info->unit, e.unit);
    }
}

TEST(LayerPropertyInfoTest, CommonTable) {
    const std::vector<Expected> table = {
        {0, "IMAGE", true, 1, 1},          {1, "X", false, 0, 1},
        {2, "Y", false, 0, 1},             {3, "Z", false, 0, 1},
        {4, "VISIBLE", true, 0, 1},        {5, "MOUSE_ENABLED", true, 0, 1},
        {6, "MOUSE_TRANSPARENT", true, 0, 1}, {7, "MOUSE_TRANSPARENT_SPECS", true, 0, 1},
        {8, "KEY_ENABLED", true, 0, 1},    {9, "BLEND_MODE", true, 0, 1},
        {10, "OPACITY", false, 0, 255},    {11, "SX", false, 0, 2048},
        {12, "SY", false, 0, 2048},        {13, "SOX", false, 0, 1},
        {14, "SOY", false, 0, 1},          {15, "ANGLE", false, 0, 10},
        {16, "HITOPACITY", false, 0, 255}, {17, "HITIMAGE", true, 1, 1},
    };
    expectTable(table, tov::commonLayerPropertyInfo);
    expectTable(table, tov::imageLayerPropertyInfo);
    for (int index : {-1, 18, 20, 23, 24, 71})
        EXPECT_EQ(tov::commonLayerPropertyInfo(index), nullptr) << index;
}

TEST(LayerPropertyInfoTest, ImageTable) {
    std::vector<Expected> table = {
        {24, "SRC_CLIP_ENABLED", true, 0, 1}, {25, "SRC_CLIP_X", false, 0, 1},
        {26, "SRC_CLIP_Y", false, 0, 1},      {27, "SRC_CLIP_W", false, 0, 1},
        {28, "SRC_CLIP_H", false, 0, 1},      {29, "INTERPOLATION_MODE", true, 0, 1},
        {30, "MOVE_X", false, 0, 2048},       {31, "MOVE_Y", false, 0, 2048},
        {32, "LOCAL_X", false, 0, 2048},      {33, "LOCAL_Y", false, 0, 2048},
        {34, "TFORM", true, 0, 1},            {35, "SKX", false, 0, 10},
        {36, "SKY", false, 0, 10},            {45, "3D_CAMERA_ID", true, 0, 1},
        {67, "3D_AUTO_ORIENT", true, 0, 1},   {68, "3D_AUTO_Z_ENABLED", true, 0, 1},
        {69, "3D_AUTO_Z_MIN", false, 0, 1},   {70, "3D_AUTO_Z_MAX", false, 0, 1},
        {71, "DEPTH_TEST_ENABLED", true, 0, 1},
    };
    // The runs of like properties: corners, then 3D triples of x, y and z.
    int index = 37;
    for (const char* corner : {"P0", "P1", "P2", "P3"}) {
        for (const char* axis : {"X", "Y"}) {
            table.push_back({index++, std::string(corner) + axis, false, 0, 2048});
        }
    }
    index = 46;
    for (const auto& [prefix, unit] : std::vector<std::pair<std::string, int>>{
             {"", 2048}, {"M", 2048}, {"L", 2048}, {"SO", 2048}, {"S", 2048}, {"R", 10}, {"OR", 10}}) {
        for (const char* axis : {"X", "Y", "Z"}) {
            table.push_back({index++, prefix + axis + "3D", false, 0, unit});
        }
    }
    ASSERT_EQ(index, 67);
    ASSERT_EQ(table.size(), 48u);
    expectTable(table, tov::imageLayerPropertyInfo);
    for (int i : {-1, 18, 20, 23, 72, 100}) EXPECT_EQ(tov::imageLayerPropertyInfo(i), nullptr) << i;
}

TEST(LayerPropertyInfoTest, IndexTwentyHasNoDescriptorInAnyLayer) {
    FakeLayer fake("FakeLayer");
    tov::ManagedGlobalLayer global(nullptr);
    EXPECT_EQ(fake.propertyInfo(20), nullptr);
    EXPECT_EQ(global.propertyInfo(20), nullptr);
    EXPECT_EQ(tov::imageLayerPropertyInfo(20), nullptr);
    EXPECT_EQ(global.propertyInfo(10), tov::commonLayerPropertyInfo(10));
}

TEST(LayerPropertyInfoTest, IntegerFormsScaleByTheUnitAndTruncate) {
    const auto* opacity = tov::commonLayerPropertyInfo(10);
    const auto* sx = tov::commonLayerPropertyInfo(11);
    const auto* angle = tov::commonLayerPropertyInfo(15);
    EXPECT_EQ(opacity->toIntegerForm(0.5), 127);
    EXPECT_EQ(sx->toIntegerForm(1.5), 3072);
    EXPECT_EQ(angle->toIntegerForm(12.5), 125);
    EXPECT_EQ(angle->toIntegerForm(-12.59), -125);
    EXPECT_EQ(sx->fromIntegerForm(3072), 1.5);
    EXPECT_EQ(opacity->fromIntegerForm(255), 1.0);
    EXPECT_EQ(sx->toIntegerForm(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(sx->toIntegerForm(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(sx->toIntegerForm(std::nan("")), 0);
}

}  // namespace
}  // namespace velmarin::test
