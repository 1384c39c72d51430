// The wait-mark settings and their saved record 'TWMS': defaults, the exact
// layout, reading back, and damaged records that fail cleanly.

#include <random>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"
#include "tests/textpres/textarea/TextAreaFixture.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace velmarin::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Settings = tov::TextWaitMarkSettings;

class TextWaitMarkSettingsTest : public TextAreaTest {
protected:
    // Serializes into a growable byte stream and copies its contents out, so tests can compare raw
    // records or change single bytes.
    Bytes written(const Settings& settings) const {
        lumo::io::ByteArrayOutputStream out;
        Settings::write(out, settings, reader_);
        return Bytes(out.data(), out.data() + out.size());
    }
    // Reads from a stream over exactly these bytes; any exception from Settings::read reaches the
    // caller, and the failure tests rely on that.
    Settings read(const Bytes& bytes) const {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        return Settings::read(in, reader_);
    }
    // One frame of duration 40 with the given image id, everything else at its default, to probe
    // ids the scenario may lack.
    static Settings withFrame(std::int32_t imageId) {
        Settings settings;
        settings.frames = {{imageId, 40}};
        return settings;
    }
    // Every field is moved off its default, with negative numbers, a nameless frame (-1), a
    // negative duration and a repeated layer id, so the layout and round-trip checks cover each
    // field and sign.
    static Settings sample() {
        Settings settings;
        settings.fixedPosition = true;
        settings.x = -3;
        settings.y = 7;
        settings.rowChoice = 4;
        settings.placeChoice = 3;
        settings.crossOffset = -11;
        settings.alongOffset = 13;
        settings.frames = {{kIcon, 120}, {-1, 80}, {kDot, -5}};
        settings.allTextAreas = true;
        settings.selectedTextArea = false;
        settings.layerIds = {9, -2, 9};
        settings.followProgress = true;
        return settings;
    }
};

TEST_F(TextWaitMarkSettingsTest, DefaultsCopiesAndClear) {
    const Settings defaults;
    EXPECT_FALSE(defaults.fixedPosition);
    EXPECT_EQ(defaults.x, 0);
    EXPECT_EQ(defaults.y, 0);
    EXPECT_EQ(defaults.rowChoice, 2);
    EXPECT_EQ(defaults.placeChoice, 0);
    EXPECT_EQ(defaults.crossOffset, 0);
    EXPECT_EQ(defaults.alongOffset, 0);
    EXPECT_TRUE(defaults.frames.empty());
    EXPECT_FALSE(defaults.allTextAreas);
    EXPECT_TRUE(defaults.selectedTextArea);
    EXPECT_TRUE(defaults.layerIds.empty());
    EXPECT_FALSE(defaults.followProgress);

    // Assignment copies every field, as operator== confirms; clear() then empties only the two
    // lists and leaves scalars such as fixedPosition and alongOffset as sample set them.
    Settings copy;
    copy = sample();
    EXPECT_EQ(copy, sample());
    copy.clear();
    EXPECT_TRUE(copy.frames.empty());
    EXPECT_TRUE(copy.layerIds.empty());
    EXPECT_TRUE(copy.fixedPosition);
    EXPECT_EQ(copy.alongOffset, 13);
}

TEST_F(TextWaitMarkSettingsTest, TheRecordsLayout) {
    ByteWriter want;
    // Tag, the fixedPosition flag byte, then x, y, rowChoice, placeChoice, crossOffset and
    // alongOffset as 32-bit signed values.
    want.u32(0x534D5754).u8(1).i32(-3).i32(7).i32(4).i32(3).i32(-11).i32(13);
    // Frame count 3, then for each frame a name length, its ASCII bytes and the duration; the
    // nameless -1 frame is written as length 0 with no name bytes.
    want.u32(3).u32(4).ascii("icon").i32(120).u32(0).i32(80).u32(3).ascii("dot").i32(-5);
    // The allTextAreas and selectedTextArea flag bytes, the layer id count, the ids in order with
    // the duplicate kept, and the followProgress byte.
    want.u8(1).u8(0).u32(3).i32(9).i32(-2).i32(9).u8(1);
    EXPECT_EQ(written(sample()), want.data());
    EXPECT_EQ(Bytes(want.data().begin(), want.data().begin() + 4), (Bytes{'T', 'W', 'M', 'S'}));
}

TEST_F(TextWaitMarkSettingsTest, RecordsReadBackToTheSameSettings) {
    for (const Settings& settings : {Settings{}, sample()}) {
        const Bytes bytes = written(settings);
        EXPECT_EQ(read(bytes), settings);
        // A second read over the same bytes checks that reading stops exactly at the record's end
        // and leaves nothing unread.
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        (void)Settings::read(in, reader_);
        EXPECT_EQ(in.remaining(), 0u);
    }
    // A record without frames reads back as settings without frames, which
    // show no mark.
    Settings noFrames = sample();
    noFrames.frames.clear();
    EXPECT_TRUE(read(written(noFrames)).frames.empty());
    // An image id the scenario lacks is saved without a name and comes back
    // as no image.
    EXPECT_EQ(read(written(withFrame(99999))).frames, (std::vector<Settings::Frame>{{-1, 40}}));
    // Flags are any non-zero byte.
    Bytes flags = written(Settings{});
    // Byte 4 is the fixedPosition flag, right after the four-byte tag; a 7 there instead of 1
    // still reads as true.
    flags[4] = 7;
    EXPECT_TRUE(read(flags).fixedPosition);
}

TEST_F(TextWaitMarkSettingsTest, ForeignTagsUnknownNamesAndEveryCutThrow) {
    const Bytes good = written(sample());
    // Every proper prefix, from empty up to one byte short, must throw IOFormatException rather
    // than return partial settings.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(read(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))),
                     lumo::io::IOFormatException)
            << n;
    for (std::size_t i = 0; i < 4; ++i) {
        Bytes tag = good;
        // Flipping bit 0x20 of any one tag byte gives a foreign tag.
        tag[i] ^= 0x20;
        EXPECT_THROW(read(tag), lumo::io::IOFormatException) << i;
    }
    ByteWriter ghost;
    // Flag 0 and 24 zero bytes for the six ints, one frame whose name the reader cannot resolve,
    // then the remaining flags and no ids; an unknown id is written without a name, but an unknown
    // name on reading throws.
    ghost.u32(0x534D5754).u8(0).zeros(24).u32(1).u32(5).ascii("ghost").i32(100).u8(0).u8(1).u32(0).u8(0);
    EXPECT_THROW(read(ghost.data()), lumo::io::IOFormatException);
}

TEST_F(TextWaitMarkSettingsTest, HugeCountsAllocateNothingBeforeTheirBytesArrive) {
    ByteWriter frames;
    // The frame count claims 0xFFFFFFFF but only one frame follows, so reading must reach the end
    // instead of reserving space for the claimed count.
    frames.u32(0x534D5754).u8(0).zeros(24).u32(0xFFFFFFFFu).u32(3).ascii("dot").i32(100);
    ByteWriter ids;
    // The layer id count is 0x40000000 with only two ids present; at four bytes each, that claim
    // would come to 4 GiB.
    ids.u32(0x534D5754).u8(0).zeros(24).u32(0).u8(0).u8(1).u32(0x40000000u).i32(1).i32(2);
    for (const Bytes& bytes : {frames.data(), ids.data()}) {
        AllocationCounter counter;
        EXPECT_THROW(read(bytes), lumo::io::IOFormatException);
        // Under 4096 bytes for the largest allocation and 64 KiB in all, so storage must grow with
        // the bytes actually read.
        EXPECT_LT(counter.largest(), 4096u);
        EXPECT_LT(counter.total(), 65536u);
    }
}

TEST_F(TextWaitMarkSettingsTest, MutatedRecordsFailCleanlyOrReadBackAlike) {
    const Bytes good = written(sample());
    // A fixed seed makes the 10000 mutations the same on every run.
    std::mt19937 rng(67);
    int loaded = 0;
    for (int round = 0; round < 10000; ++round) {
        Bytes bytes = good;
        mutateBytes(bytes, rng);
        Settings settings;
        try {
            settings = read(bytes);
        } catch (const lumo::io::IOFormatException&) {
            // A rejected mutation is acceptable; only records that load are checked further.
            continue;
        }
        ++loaded;
        // Whatever loads must survive write then read unchanged, so the writer can express
        // everything the reader accepts.
        ASSERT_EQ(read(written(settings)), settings) << round;
    }
    // At least one mutation must load, or the round-trip check above never ran.
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace velmarin::test
