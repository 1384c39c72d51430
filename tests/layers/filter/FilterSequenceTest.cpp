/*
 * Tests FilterSequence's bookkeeping and frame arithmetic with filters made without a scenario
 * reader. Slots stay sorted by order, with ties kept in insertion order. Each slot owns a
 * contiguous range of layer property indices starting at its base, and the sequence routes reads
 * and writes by index to that slot. Further tests cover the all-identity shortcut, how blur and
 * wave filters grow the frame, and extra info reaching the output. They also cover oversized radii
 * that must give an empty image without allocating, and the blur divisor formed without overflow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layers/filter/BoxBlurFilter.h"
#include "layers/filter/FilterFactory.h"
#include "layers/filter/FilterSequence.h"
#include "tests/layers/filter/FilterFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using tov::imagefilter::createFilterByName;
using tov::imagefilter::FilterFrame;
using tov::imagefilter::FilterSequence;
using namespace velmarin::test;

std::vector<std::uint32_t> slotIds(const FilterSequence& s) {
    std::vector<std::uint32_t> ids;
    for (const auto& slot : s.slots()) ids.push_back(slot.id);
    return ids;
}

TEST(FilterSequenceTest, SlotsKeepOrderAndInsertionOrder) {
    FilterSequence s;
    // An empty sequence starts bases at 100. A null filter is refused and does not mark a change.
    EXPECT_EQ(s.nextPropertyBase(), 100);
    EXPECT_FALSE(s.insertFilter(9, 0, nullptr, 100));
    EXPECT_FALSE(s.isChanged());
    ASSERT_TRUE(s.insertFilter(1, 5, createFilterByName("BOX_BLUR_FILTER", nullptr), 100));
    EXPECT_EQ(s.nextPropertyBase(), 103);
    EXPECT_TRUE(s.isChanged());
    s.clearChanged();
    // Equal orders keep insertion order (1, then 2, then 4), while order 1 puts slot 3 in front.
    // Bases 103, 109 and 112 follow the blur's 3, the mask's 6 and the wave's 3 properties, so the
    // next base is 115.
    s.insertFilter(2, 5, createFilterByName("MASK_FILTER", nullptr), 103);
    s.insertFilter(3, 1, createFilterByName("HOR_WAVE_FILTER", nullptr), 109);
    s.insertFilter(4, 5, createFilterByName("VER_WAVE_FILTER", nullptr), 112);
    EXPECT_EQ(slotIds(s), (std::vector<std::uint32_t>{3, 1, 2, 4}));
    EXPECT_EQ(s.nextPropertyBase(), 115);
    // The same id again replaces the old slot, placed by its new order.
    s.insertFilter(1, 9, createFilterByName("COLOR_OVERLAY_FILTER", nullptr), 100);
    // Order 9 moves id 1 behind all the others.
    EXPECT_EQ(slotIds(s), (std::vector<std::uint32_t>{3, 2, 4, 1}));
    EXPECT_STREQ(s.slots().back().filter->typeName(), "COLOR_OVERLAY_FILTER");
    s.clearChanged();
    // Removing an unknown id leaves the changed flag clear.
    s.removeFilter(77);
    EXPECT_FALSE(s.isChanged());
    s.removeFilter(2);
    EXPECT_TRUE(s.isChanged());
    EXPECT_FALSE(s.hasFilter(2));
    EXPECT_TRUE(s.hasFilter(4));
}

TEST(FilterSequenceTest, LayerPropertiesGoThroughTheSlotThatHoldsThem) {
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("BOX_BLUR_FILTER", nullptr), 100);
    s.insertFilter(2, 0, createFilterByName("COLOR_OVERLAY_FILTER", nullptr), 120);
    // 102 is the blur's third property and 123 the overlay's fourth. Indices 103 and 72 lie in no
    // slot's range.
    EXPECT_STREQ(s.propertyInfo(102)->name, "BBLUR_SCALE");
    EXPECT_STREQ(s.propertyInfo(123)->name, "COLOVL_OPACITY");
    EXPECT_EQ(s.propertyInfo(103), nullptr);
    EXPECT_EQ(s.propertyInfo(72), nullptr);
    EXPECT_EQ(s.getProperty(102), 100);
    EXPECT_FALSE(s.getProperty(110));
    s.clearChanged();
    // Unlike a filter's own setProperty, the sequence returns true for any index it holds, even
    // when the value is unchanged. Only isChanged shows whether anything changed.
    EXPECT_TRUE(s.setProperty(102, 100));
    EXPECT_FALSE(s.isChanged());
    EXPECT_TRUE(s.setProperty(121, 40));
    EXPECT_TRUE(s.isChanged());
    EXPECT_EQ(s.getProperty(121), 40);
    // 119 sits just below the overlay's base 120, and INT32_MIN lies below every range.
    EXPECT_FALSE(s.setProperty(119, 1));
    EXPECT_FALSE(s.setProperty(-2147483647 - 1, 1));
    // setFilterProperty picks the slot by id and the property by its index inside the filter. An
    // unknown id is refused.
    EXPECT_TRUE(s.setFilterProperty(1, 0, 3));
    EXPECT_EQ(s.getProperty(100), 3);
    EXPECT_FALSE(s.setFilterProperty(5, 0, 3));
    // A base near the top of the range: the range is formed in 64 bits.
    s.insertFilter(3, 0, createFilterByName("MASK_FILTER", nullptr), 2147483647);
    // Index 2147483647 is MASK_IMAGE at its default -1. The next base stays at the top of the
    // range instead of wrapping.
    EXPECT_EQ(s.getProperty(2147483647), -1);
    EXPECT_EQ(s.nextPropertyBase(), 2147483647);
}

TEST(FilterSequenceTest, AnAllIdentitySequenceShowsTheSourceItself) {
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("BOX_BLUR_FILTER", nullptr), 100);
    s.insertFilter(2, 0, createFilterByName("MASK_FILTER", nullptr), 103);
    // MASK_VALUE 255 with mid 100 and width 100, so with the default blur every filter is an
    // identity.
    s.setProperty(104, 255);
    s.setProperty(107, 100);
    s.setProperty(108, 100);
    const std::shared_ptr<lumo::image::Image> source = makeLayerPicture(8, 6, 1, 1, 1, true);
    const std::vector<std::uint32_t> before = pixelsOf(*source);
    // When every filter is an identity, apply returns the source pointer and computes nothing.
    // render then marks no area and leaves the source pixels untouched.
    EXPECT_EQ(s.apply(source), source);
    EXPECT_FALSE(s.isComputed());
    s.render(lumo::Rect{-100, -100, 1000, 1000});
    EXPECT_TRUE(s.renderedArea().isEmpty());
    EXPECT_EQ(pixelsOf(*source), before);
    // No filters at all: the same.
    FilterSequence empty;
    EXPECT_EQ(empty.apply(source), source);
}

TEST(FilterSequenceTest, BoxBlurGrowsTheFrame) {
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("BOX_BLUR_FILTER", nullptr), 100);
    // Blur radius 2 across and 1 down: the 10 x 8 picture grows to 14 x 10, and its origin offsets
    // 3 and 4 become 5 and 5.
    s.setProperty(100, 2);
    s.setProperty(101, 1);
    const auto source = makeLayerPicture(10, 8, 3, 4, 2, true);
    const auto out = s.apply(source);
    ASSERT_TRUE(s.isComputed());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getWidth(), 14);
    EXPECT_EQ(out->getHeight(), 10);
    EXPECT_EQ(out->getOffsetX(), 5);
    EXPECT_EQ(out->getOffsetY(), 5);
    ASSERT_NE(out->getExtraInfo(), nullptr);
    EXPECT_EQ(out->getExtraInfo()->values[4], 1);
    // One filter gives two frames, and the second is the blur's output frame.
    EXPECT_EQ(s.frames().size(), 2u);
    EXPECT_EQ(s.frames()[1], (FilterFrame{5, 5, 14, 10, {1, 1, 1, 1}}));
}

TEST(FilterSequenceTest, ExtraValuesRideAlong) {
    FilterSequence s;
    s.insertFilter(1, 0, createFilterByName("VER_WAVE_FILTER", nullptr), 100);
    // Amplitude 3 grows the height from 4 to 10. The values at indices 4 and 7 must reach the
    // output's extra info unchanged.
    s.setProperty(100, 3);
    const auto source = makeLayerPicture(4, 4, 0, 0, 3, true);
    auto info = std::make_unique<lumo::image::ImageExtraInfo>();
    info->values = {9, 9, 9, 9, 2, 3, 4, 5};
    source->setExtraInfo(std::move(info));
    const auto out = s.apply(source);
    ASSERT_NE(out->getExtraInfo(), nullptr);
    EXPECT_EQ(out->getExtraInfo()->values[4], 2);
    EXPECT_EQ(out->getExtraInfo()->values[7], 5);
    EXPECT_EQ(out->getHeight(), 10);
}

// Radii and amplitudes come from the scenario: the frame sums are formed in
// 64 bits, and a frame past the image-size limit gives an empty output
// without allocating it.
TEST(FilterSequenceTest, HugeRadiiGiveAnEmptyOutput) {
    struct Case {
        const char* type;
        std::int32_t index, value;
        std::int32_t width, height;
    } cases[] = {
        {"BOX_BLUR_FILTER", 0, 1 << 30, 0, 0},
        {"BOX_BLUR_FILTER", 1, 2147483647, 0, 0},
        {"BOX_BLUR_FILTER", 0, 8200, 0, 0},  // 20 + 16400 columns: over the side limit
        {"BOX_BLUR_FILTER", 0, -10, 0, 0},   // shrinks to nothing
        {"BOX_BLUR_FILTER", 0, -3, 14, 16},
        {"VER_WAVE_FILTER", 0, -2147483647 - 1, 0, 0},
        {"VER_WAVE_FILTER", 0, -5, 20, 26},  // a negative amplitude turns the wave over
        {"HOR_WAVE_FILTER", 0, 2147483647, 0, 0},
        {"HOR_WAVE_FILTER", 0, -7, 34, 16},
    };
    const auto source = makeLayerPicture(20, 16, 0, 0, 4, true);
    for (const Case& c : cases) {
        FilterSequence s;
        s.insertFilter(1, 0, createFilterByName(c.type, nullptr), 100);
        s.setProperty(100 + c.index, c.value);
        AllocationCounter counter;
        const auto out = s.apply(source);
        // Renders the whole int range and then an ordinary rectangle. Neither may make an
        // allocation of 1 MiB or more.
        s.render(lumo::Rect{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647});
        s.render(lumo::Rect{-10, -10, 100, 100});
        EXPECT_LT(counter.largest(), std::size_t{1} << 20) << c.type << " " << c.value;
        ASSERT_NE(out, nullptr) << c.type << " " << c.value;
        EXPECT_EQ(out->getWidth(), c.width) << c.type << " " << c.value;
        EXPECT_EQ(out->getHeight(), c.height) << c.type << " " << c.value;
    }
}

TEST(FilterSequenceTest, DivisorIsFormedWithoutOverflow) {
    using tov::imagefilter::BoxBlurFilter;
    // The expected values agree with (2w + 1)(2h + 1) scaled by the percentage: 5 * 3 = 15 at 100,
    // and 7 at 50 after rounding down. A zero or negative scale or radius gives 1. Results past
    // INT32_MAX stop there, as with 2^30, where 2^31 + 1 would not fit.
    EXPECT_EQ(BoxBlurFilter::divisor(0, 0, 100), 1);
    EXPECT_EQ(BoxBlurFilter::divisor(2, 1, 100), 15);
    EXPECT_EQ(BoxBlurFilter::divisor(2, 1, 50), 7);
    EXPECT_EQ(BoxBlurFilter::divisor(2, 1, 0), 1);
    EXPECT_EQ(BoxBlurFilter::divisor(2, 1, -100), 1);
    EXPECT_EQ(BoxBlurFilter::divisor(-1, 1, 100), 1);
    EXPECT_EQ(BoxBlurFilter::divisor(2147483647, 2147483647, 2147483647), 2147483647);
    EXPECT_EQ(BoxBlurFilter::divisor(1 << 30, 0, 100), 2147483647);
}

}  // namespace
