/*
 * Checks the filter factory and each filter's property interface. Every type name in kTypes must
 * build a filter that reports that exact name and lists its properties in order, with their names,
 * discreteness, resource kind, unit 1 and default values. The tests also cover indices just out of
 * range and what setProperty returns. They check the rules that decide isIdentity for chosen
 * values, and the noise filter's mapping from byte selector to bit shift. Every filter here is
 * made without a scenario reader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers/filter/FilterFactory.h"
#include "layers/filter/OverlayFilters.h"

namespace {

using tov::imagefilter::createFilterByName;

// Expected description of one property. resourceKind is 1 only on the two image properties below
// and 0 on the plain numbers.
struct Property {
    const char* name;
    std::int32_t defaultValue;
    bool discrete;
    std::int32_t resourceKind;
};

struct FilterType {
    const char* typeName;
    std::vector<Property> properties;
};

// The seven types with their properties in index order. A property's position here is the index
// that propertyInfo, getProperty and setProperty take. The two image properties default to -1, the
// value that also means no image.
const std::vector<FilterType> kTypes = {
    {"BOX_BLUR_FILTER", {{"BBLUR_WIDTH", 0, false, 0}, {"BBLUR_HEIGHT", 0, false, 0}, {"BBLUR_SCALE", 100, false, 0}}},
    {"IMAGE_BLEND_FILTER", {{"IMGBLEND_IMAGE", -1, true, 1}, {"IMGBLEND_RATE", 0, false, 0}}},
    {"COLOR_OVERLAY_FILTER",
     {{"COLOVL_RED", 0, false, 0}, {"COLOVL_GREEN", 0, false, 0}, {"COLOVL_BLUE", 0, false, 0},
      {"COLOVL_OPACITY", 0, false, 0}}},
    {"NOISE_OVERLAY_FILTER",
     {{"NOISE_PHASE", 0, false, 0}, {"NOISE_B", 0, true, 0}, {"NOISE_G", 0, true, 0}, {"NOISE_R", 0, true, 0},
      {"NOISE_A", 7, true, 0}, {"NOISE_COLOR_B", 0, false, 0}, {"NOISE_COLOR_G", 0, false, 0},
      {"NOISE_COLOR_R", 0, false, 0}, {"NOISE_COLOR_A", 255, false, 0}, {"NOISE_BLEND", 0, true, 0}}},
    {"VER_WAVE_FILTER", {{"VWAVE_AMP", 0, false, 0}, {"VWAVE_PERIOD", 100, false, 0}, {"VWAVE_PHASE", 0, false, 0}}},
    {"HOR_WAVE_FILTER", {{"HWAVE_AMP", 0, false, 0}, {"HWAVE_PERIOD", 100, false, 0}, {"HWAVE_PHASE", 0, false, 0}}},
    {"MASK_FILTER",
     {{"MASK_IMAGE", -1, true, 1}, {"MASK_VALUE", 0, false, 0}, {"MASK_X", 0, false, 0}, {"MASK_Y", 0, false, 0},
      {"MASK_COMP_MID", 128, false, 0}, {"MASK_COMP_WIDTH", 128, false, 0}}},
};

TEST(FilterPropertiesTest, EachTypeHasItsPropertiesAndDefaults) {
    for (const FilterType& t : kTypes) {
        const auto f = createFilterByName(t.typeName, nullptr);
        ASSERT_TRUE(f) << t.typeName;
        EXPECT_STREQ(f->typeName(), t.typeName);
        // The count must match exactly, so a property added to a filter must also be added here in
        // the same position.
        ASSERT_EQ(f->propertyCount(), static_cast<std::int32_t>(t.properties.size())) << t.typeName;
        for (std::size_t i = 0; i < t.properties.size(); ++i) {
            const Property& p = t.properties[i];
            const auto index = static_cast<std::int32_t>(i);
            const tov::LayerPropertyInfo* info = f->propertyInfo(index);
            ASSERT_NE(info, nullptr);
            EXPECT_STREQ(info->name, p.name);
            EXPECT_EQ(info->discrete, p.discrete) << p.name;
            EXPECT_EQ(info->resourceKind, p.resourceKind) << p.name;
            EXPECT_EQ(info->unit, 1) << p.name;
            EXPECT_EQ(f->getProperty(index), p.defaultValue) << p.name;
        }
        // Indices count and -1 lie just outside 0..count-1. Info for them is null, reads give 0
        // and writes are refused.
        const auto count = f->propertyCount();
        EXPECT_EQ(f->propertyInfo(count), nullptr);
        EXPECT_EQ(f->propertyInfo(-1), nullptr);
        EXPECT_EQ(f->getProperty(count), 0);
        EXPECT_FALSE(f->setProperty(count, 5));
        EXPECT_FALSE(f->setProperty(-1, 5));
        // The defaults change nothing, except the noise overlay's opaque grey
        // noise and the mask's value 0, which clears the alpha.
        const std::string type = t.typeName;
        EXPECT_EQ(f->isIdentity(), type != "NOISE_OVERLAY_FILTER" && type != "MASK_FILTER") << type;
        EXPECT_FALSE(f->replacesImage());
    }
}

// Lookup is exact and case-sensitive. The empty string, lowercase, a trailing space, a prefix, an
// extension and a bare suffix all give a null filter.
TEST(FilterPropertiesTest, OnlyTheExactTypeNamesMakeFilters) {
    for (const char* name : {"", "box_blur_filter", "BOX_BLUR_FILTER ", "BOX_BLUR", "MASK_FILTERX", "FILTER"}) {
        EXPECT_FALSE(createFilterByName(name, nullptr)) << '"' << name << '"';
    }
}

// setProperty returns true only when the stored value changes. BBLUR_SCALE already holds 100, so
// writing 100 is false. Writing 50 is true once and false the second time. Going back to 100
// restores identity.
TEST(FilterPropertiesTest, SettingTellsWhetherTheValueChanged) {
    const auto f = createFilterByName("BOX_BLUR_FILTER", nullptr);
    EXPECT_FALSE(f->setProperty(2, 100));
    EXPECT_TRUE(f->setProperty(2, 50));
    EXPECT_FALSE(f->isIdentity());
    EXPECT_FALSE(f->setProperty(2, 50));
    EXPECT_TRUE(f->setProperty(2, 100));
    EXPECT_TRUE(f->isIdentity());
}

struct IdentityCase {
    const char* type;
    std::vector<std::pair<std::int32_t, std::int32_t>> values;
    bool identity;
};

// Each case sets its (index, value) pairs on a fresh filter and expects the given isIdentity. Any
// nonzero blur radius, even a negative one, breaks identity. A blend rate of -5 keeps it but a
// rate of 1 does not. Colour overlay at opacity 0 stays identity whatever the colour, and a wave
// of amplitude 0 whatever its period and phase. The first and third mask cases differ only by one
// in MASK_COMP_MID, giving mid + width sums of 254 and 255 with value 255.
TEST(FilterPropertiesTest, IdentityRules) {
    const IdentityCase cases[] = {
        {"BOX_BLUR_FILTER", {{0, 1}}, false},
        {"BOX_BLUR_FILTER", {{1, -1}}, false},
        {"IMAGE_BLEND_FILTER", {{1, -5}}, true},
        {"IMAGE_BLEND_FILTER", {{1, 1}}, false},
        {"COLOR_OVERLAY_FILTER", {{0, 255}, {3, 0}}, true},
        {"COLOR_OVERLAY_FILTER", {{3, 1}}, false},
        // Alpha from the fixed colour's alpha byte (selector 7), which is 0.
        {"NOISE_OVERLAY_FILTER", {{8, 0}}, true},
        // Alpha from the fixed blue byte (selector 4).
        {"NOISE_OVERLAY_FILTER", {{4, 4}}, true},
        {"NOISE_OVERLAY_FILTER", {{4, 4}, {5, 1}}, false},
        // Alpha from the noise itself.
        {"NOISE_OVERLAY_FILTER", {{4, 3}, {8, 0}}, false},
        {"NOISE_OVERLAY_FILTER", {{4, 9}, {8, 0}}, false},
        {"VER_WAVE_FILTER", {{1, 0}, {2, 90}}, true},
        {"HOR_WAVE_FILTER", {{0, -3}}, false},
        {"MASK_FILTER", {{1, 255}, {4, 127}, {5, 127}}, true},
        {"MASK_FILTER", {{1, 300}, {4, 0}, {5, 254}}, true},
        {"MASK_FILTER", {{1, 255}, {4, 128}, {5, 127}}, false},
        {"MASK_FILTER", {{1, 254}, {4, 0}, {5, 0}}, false},
        // mid + width formed in 64 bits: no wrap into a small sum.
        {"MASK_FILTER", {{1, 255}, {4, 2147483647}, {5, 2147483647}}, false},
    };
    for (const IdentityCase& c : cases) {
        const auto f = createFilterByName(c.type, nullptr);
        for (const auto& [index, value] : c.values) f->setProperty(index, value);
        EXPECT_EQ(f->isIdentity(), c.identity) << c.type << " first value " << c.values.front().second;
    }
}

// Selectors 0 to 7 give 8 times the selector, so 7 gives 56. Selectors 8 and -1 fall outside that
// range and give 0.
TEST(FilterPropertiesTest, NoiseSelectorsBecomeShifts) {
    using tov::imagefilter::NoiseOverlayFilter;
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{0, 0},  {1, 8},  {3, 24}, {4, 32},
                                                            {7, 56}, {8, 0}, {-1, 0}};
    for (const auto& [selector, shift] : cases) EXPECT_EQ(NoiseOverlayFilter::selectorShift(selector), shift);
}

}  // namespace
