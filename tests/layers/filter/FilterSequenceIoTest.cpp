/*
 * Round-trips filter sequences through their byte form and checks that reading rejects bad input.
 * save writes with the fixture's reader_, and load reads from memory with the same reader, so
 * image properties travel as resource names from that scenario. The tests pin the exact bytes of
 * one record. An unknown type name must give no sequence, and malformed bytes must throw
 * IOFormatException without large allocations. Ten thousand mutated copies of a full record are
 * then read, framed and rendered.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "layers/filter/FilterFactory.h"
#include "layers/filter/FilterSequence.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/filter/FilterFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"

namespace {

using tov::imagefilter::createFilterByName;
using tov::imagefilter::FilterSequence;
using namespace velmarin::test;
using Bytes = std::vector<std::uint8_t>;

class FilterSequenceIoTest : public FilterScenarioTest {
protected:
    // Copies the stream's written bytes into a plain vector.
    Bytes save(const FilterSequence& s) {
        lumo::io::ByteArrayOutputStream out;
        s.write(out, reader_);
        return {out.data(), out.data() + out.size()};
    }
    std::unique_ptr<FilterSequence> load(const Bytes& bytes) {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        return FilterSequence::read(in, reader_);
    }

    // Every filter type once, with values away from their defaults.
    FilterSequence everyFilter() {
        FilterSequence s;
        const char* types[] = {"BOX_BLUR_FILTER", "IMAGE_BLEND_FILTER", "COLOR_OVERLAY_FILTER", "NOISE_OVERLAY_FILTER",
                               "VER_WAVE_FILTER", "HOR_WAVE_FILTER",    "MASK_FILTER"};
        std::uint32_t id = 10;
        for (const char* type : types) {
            // Bases come from nextPropertyBase, so the seven property ranges follow one another
            // without overlapping.
            const std::int32_t base = s.nextPropertyBase();
            // Ids 10 to 16 get orders 10 down to 4, so each new slot sorts to the front and
            // slots().front() is the one just inserted. Plain values are id * 7 + i - 80, for
            // example -10 for the first property of id 10. Image properties get the mask resource.
            s.insertFilter(id, static_cast<std::int32_t>(20 - id), createFilterByName(type, &reader_), base);
            const auto& f = *s.slots().front().filter;
            for (std::int32_t i = 0; i < f.propertyCount(); ++i) {
                const bool resource = f.propertyInfo(i)->resourceKind != 0;
                s.setProperty(base + i, resource ? kMaskResource : static_cast<std::int32_t>(id * 7 + i) - 80);
            }
            ++id;
        }
        return s;
    }
};

TEST_F(FilterSequenceIoTest, EverythingComesBack) {
    const FilterSequence s = everyFilter();
    const Bytes bytes = save(s);
    const auto back = load(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->slots().size(), s.slots().size());
    for (std::size_t i = 0; i < s.slots().size(); ++i) {
        const auto& a = s.slots()[i];
        const auto& b = back->slots()[i];
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.order, a.order);
        EXPECT_EQ(b.propertyBase, a.propertyBase);
        EXPECT_STREQ(b.filter->typeName(), a.filter->typeName());
        for (std::int32_t k = 0; k < a.filter->propertyCount(); ++k) {
            EXPECT_EQ(b.filter->getProperty(k), a.filter->getProperty(k)) << a.filter->typeName() << " " << k;
        }
    }
    // Writing the loaded copy must reproduce the original bytes exactly.
    EXPECT_EQ(save(*back), bytes);
    // The mask resource is saved by its name, so the text "mask" appears in the bytes.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("mask"), std::string::npos);
}

TEST_F(FilterSequenceIoTest, NoMaskImageIsSavedAsAnEmptyName) {
    FilterSequence s;
    s.insertFilter(0x01020304, -2, createFilterByName("MASK_FILTER", &reader_), 100);
    s.setProperty(101, 77);
    ByteWriter expected;
    // Layout: slot count, id, order and property base, then the type name as a u32 length followed
    // by its bytes.
    expected.u32(1).u32(0x01020304).i32(-2).i32(100).u32(11);
    for (const char c : std::string("MASK_FILTER")) expected.u8(static_cast<std::uint8_t>(c));
    expected.u32(6).u8(1).u32(0);  // MASK_IMAGE: flag 1, empty name
    // The other five properties, each as flag 0 and a 32-bit value: 77, then the defaults 0, 0,
    // 128 and 128.
    expected.u8(0).i32(77).u8(0).i32(0).u8(0).i32(0).u8(0).i32(128).u8(0).i32(128);
    const Bytes bytes = save(s);
    EXPECT_EQ(bytes, expected.data());
    const auto back = load(bytes);
    ASSERT_TRUE(back);
    // The empty name reads back as -1, no image.
    EXPECT_EQ(back->getProperty(100), -1);
    EXPECT_EQ(back->getProperty(101), 77);
}

TEST_F(FilterSequenceIoTest, ReadingRefusesWhatItCannotUse) {
    // Builds the start of a one-slot record (id 1, order 0, base 100) with the given type and
    // property count. The caller appends the properties.
    const auto one = [](const std::string& type, std::uint32_t propertyCount) {
        ByteWriter w;
        w.u32(1).u32(1).i32(0).i32(100).u32(static_cast<std::uint32_t>(type.size()));
        for (const char c : type) w.u8(static_cast<std::uint8_t>(c));
        w.u32(propertyCount);
        return w;
    };
    // An unknown type name gives no sequence at all.
    EXPECT_EQ(load(one("SEPIA_FILTER", 0).data()), nullptr);
    // Zero slots: an empty sequence.
    const auto empty = load(ByteWriter().u32(0).data());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->slots().empty());
    // Properties beyond the filter's count are read and ignored.
    ByteWriter extra = one("BOX_BLUR_FILTER", 4);
    extra.u8(0).i32(5).u8(0).i32(6).u8(0).i32(7).u8(0).i32(8);
    const auto withExtra = load(extra.data());
    ASSERT_TRUE(withExtra);
    EXPECT_EQ(withExtra->getProperty(102), 7);
    // A resource name the scenario lacks.
    ByteWriter unknown = one("MASK_FILTER", 1);
    unknown.u8(1).u32(4).u8('n').u8('o').u8('n').u8('e');
    EXPECT_THROW(load(unknown.data()), lumo::io::IOFormatException);

    struct Damaged {
        const char* name;
        Bytes bytes;
    } damaged[] = {
        {"nothing", {}},
        {"short count", {1, 0}},
        {"slot count 2^32 - 1", ByteWriter().u32(0xFFFFFFFFu).u32(1).i32(0).data()},
        {"property count 2^32 - 1", one("BOX_BLUR_FILTER", 0xFFFFFFFFu).u8(0).i32(1).data()},
        {"type name over the limit", ByteWriter().u32(1).u32(1).i32(0).i32(100).u32(0x100001).data()},
        {"type name length 2^32 - 1", ByteWriter().u32(1).u32(1).i32(0).i32(100).u32(0xFFFFFFFFu).data()},
        {"cut in a name", ByteWriter().u32(1).u32(1).i32(0).i32(100).u32(15).u8('B').data()},
        {"cut in a value", one("BOX_BLUR_FILTER", 3).u8(0).u8(1).data()},
        {"missing flag", one("BOX_BLUR_FILTER", 1).data()},
    };
    // Each damaged input must throw IOFormatException, and no single allocation may reach 64 KiB.
    // So counts and lengths up to 2^32 - 1 must not size buffers before the bytes behind them are
    // read.
    for (const Damaged& d : damaged) {
        AllocationCounter counter;
        EXPECT_THROW(load(d.bytes), lumo::io::IOFormatException) << d.name;
        EXPECT_LT(counter.largest(), std::size_t{1} << 16) << d.name;
    }
}

// Seeded damage of a saved sequence: every read either fails with an
// IOException or gives a sequence that renders without reaching for more
// than the image-size limit.
TEST_F(FilterSequenceIoTest, MutatedRecordsNeverCrash) {
    const Bytes original = save(everyFilter());
    // A fixed seed makes every run see the same mutations.
    std::mt19937 rng(20261213);
    const auto source = makeLayerPicture(12, 9, 2, 3, 1, false);
    int read = 0;
    AllocationCounter counter;
    for (int round = 0; round < 10000; ++round) {
        Bytes bytes = original;
        mutateBytes(bytes, rng);
        std::unique_ptr<FilterSequence> s;
        try {
            s = load(bytes);
        } catch (const lumo::io::IOException&) {
            continue;
        }
        // Reads that throw or return null are skipped; only sequences actually read are counted.
        if (!s) continue;
        ++read;
        // Render only chains whose frames stay small; the frames themselves
        // are checked against the limit for every chain.
        auto frame = tov::imagefilter::FilterFrame::of(source.get());
        bool small = true;
        for (const auto& slot : s->slots()) {
            if (slot.filter->isIdentity()) continue;
            frame = slot.filter->replacesImage()
                        ? tov::imagefilter::FilterFrame::of(slot.filter->replacementImage().get())
                        : slot.filter->outputFrame(frame);
            EXPECT_TRUE(lumo::image::isImageSizeAllowed(frame.width, frame.height));
            // The 64-bit product keeps width * height from overflowing before the 512 x 512
            // comparison.
            small = small && std::int64_t{frame.width} * frame.height <= 512 * 512;
        }
        if (!small) continue;
        s->apply(source);
        // After the loop, frame holds the last filter's frame, so the render covers the whole
        // output.
        s->render(frame.rect());
    }
    // At least 100 of the 10000 mutations must still read, so that the apply and render path
    // really runs.
    EXPECT_GT(read, 100);
    EXPECT_LT(counter.largest(), std::size_t{64} << 20);
}

}  // namespace
