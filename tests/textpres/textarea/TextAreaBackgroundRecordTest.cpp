// The saved form of a text area's backgrounds: what it holds, and that a
// damaged record fails as a whole and keeps the backgrounds as they were.

#include <random>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"
#include "tests/textpres/textarea/TextAreaFixture.h"

namespace velmarin::test {
namespace {

using Background = tov::textarealayer::TextAreaLayerBackground;
using Bytes = std::vector<std::uint8_t>;

// Serialises the backgrounds to bytes; the reader is passed along with them.
Bytes written(const Background& backgrounds, const tov::SecReader& reader) {
    lumo::io::ByteArrayOutputStream out;
    backgrounds.write(out, reader);
    return Bytes(out.data(), out.data() + out.size());
}

void readInto(Background& backgrounds, const Bytes& bytes, const tov::SecReader& reader) {
    // Reading from memory makes a short or damaged record end at the end of the buffer.
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    backgrounds.read(in, reader);
}

class BackgroundRecordTest : public TextAreaTest {
protected:
    // saved_ holds an exposed single in slot 3 with opacity 0.25 and a tile in slot -1 based at
    // 120, with padding 4, 5, 6, 7 and modes 1 and 2. record_ is its bytes, and previous_ is a
    // different set that failing reads must leave untouched.
    BackgroundRecordTest() {
        saved_.setSingle(3, true, 80, kSingle);
        saved_.setProperty(80, 0.25);
        saved_.setTile(-1, false, 120, kNinePatch, 4, 5, 6, 7, 1, 2);
        saved_.applyChanged(reader_);
        record_ = written(saved_, reader_);
        previous_.setSingle(9, true, 200, kWhite);
        previous_.applyChanged(reader_);
    }

    // Whether previous_ still holds only its single white background.
    bool previousKept() const {
        return previous_.slots().size() == 1 && previous_.slots().count(9) == 1 &&
               previous_.getProperty(201) == kWhite;
    }

    Background saved_;
    Bytes record_;
    Background previous_;
};

TEST_F(BackgroundRecordTest, TheRecordReadsBackToTheSameBackgrounds) {
    Background loaded;
    readInto(loaded, record_, reader_);
    ASSERT_EQ(loaded.slots().size(), 2u);
    // The slots are keyed by slot number, so both entries are found whatever order the record
    // stores them in.
    const Background::Background& single = *loaded.slots().at(3);
    const Background::Background& tile = *loaded.slots().at(-1);
    EXPECT_EQ(single.kind(), 0u);
    EXPECT_TRUE(single.exposesProperties());
    EXPECT_EQ(single.baseIndex(), 80);
    // Value 0 is the opacity and value 1 is the image; the tile continues with nine images at 1 to
    // 9, then padding and modes at 10 to 15.
    EXPECT_EQ(single.value(0), 0.25);
    EXPECT_EQ(single.value(1), kSingle);
    EXPECT_EQ(tile.kind(), 1u);
    EXPECT_FALSE(tile.exposesProperties());
    EXPECT_EQ(tile.baseIndex(), 120);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(tile.value(1 + i), kNinePatch[i]);
    const double rest[] = {4, 5, 6, 7, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tile.value(10 + i), rest[i]);
    // Every value's bit is set, so the images load at the next apply.
    for (std::int32_t i = 0; i < 16; ++i) EXPECT_TRUE(tile.isChanged(i));
    loaded.applyChanged(reader_);
    EXPECT_EQ(static_cast<const Background::BackgroundTile&>(tile).image(Background::BackgroundTile::kRB),
              picture(kRB));
    // Writing the loaded set gives back the exact bytes, so reading loses nothing the writer
    // keeps.
    EXPECT_EQ(written(loaded, reader_), record_);
}

TEST_F(BackgroundRecordTest, TheRecordsLayout) {
    Background one;
    one.setSingle(-2, true, 80, -1);
    ByteWriter want;
    // The record is laid out as a tag, the entry count, and per entry the slot, kind, exposes
    // byte, base index and value count.
    want.u32(0x424C4154).u32(1);
    want.i32(-2).u32(0).u8(1).i32(80).u32(2);
    // Each value is a form byte, then either 0 followed by a double or 1 followed by a
    // length-prefixed name.
    want.u8(0).f64(1.0);
    want.u8(1).u32(0);  // no image: an empty name
    EXPECT_EQ(written(one, reader_), want.data());
    // An image by its resource name.
    Background named;
    named.setSingle(0, false, 7, kIcon);
    const Bytes bytes = written(named, reader_);
    // The last 9 bytes are the form byte 1, the little-endian length 4, and the four name
    // characters.
    EXPECT_EQ(bytes[bytes.size() - 9], 1);
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end() - 4), (Bytes{4, 0, 0, 0}));
    EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "icon");
}

TEST_F(BackgroundRecordTest, ForeignKindsAndValueFormsThrowAndKeepThePrevious) {
    // The single's kind field lies after the tag, count, and the first
    // entry's slot: the tile comes first (slot -1).
    Bytes kind2 = record_;
    // Offset 12 is the first byte of the first entry's little-endian kind, and 2 is neither 0 nor
    // 1.
    kind2[12] = 2;
    EXPECT_THROW(readInto(previous_, kind2, reader_), lumo::io::IOFormatException);
    EXPECT_TRUE(previousKept());

    Bytes badTag = record_;
    badTag[0] = 'X';
    EXPECT_THROW(readInto(previous_, badTag, reader_), lumo::io::IOFormatException);
    EXPECT_TRUE(previousKept());

    // The first value's leading byte: after slot, kind, exposes, base, count.
    Bytes badForm = record_;
    // Offset 25 is the form byte of the first value, and 2 is neither of the two forms.
    badForm[8 + 4 + 4 + 1 + 4 + 4] = 2;
    EXPECT_THROW(readInto(previous_, badForm, reader_), lumo::io::IOFormatException);
    EXPECT_TRUE(previousKept());

    ByteWriter unknownName;
    // This is a single whose image names a resource the reader is expected not to resolve.
    unknownName.u32(0x424C4154).u32(1).i32(0).u32(0).u8(1).i32(80).u32(2).u8(0).f64(1.0).u8(1).u32(5);
    unknownName.ascii("ghost");
    EXPECT_THROW(readInto(previous_, unknownName.data(), reader_), lumo::io::IOFormatException);
    EXPECT_TRUE(previousKept());
}

TEST_F(BackgroundRecordTest, EveryTruncationThrowsAndKeepsThePrevious) {
    // Every proper prefix of the record, the empty one included, must fail.
    for (std::size_t n = 0; n < record_.size(); ++n) {
        const Bytes cut(record_.begin(), record_.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(readInto(previous_, cut, reader_), lumo::io::IOFormatException) << n;
        EXPECT_TRUE(previousKept()) << n;
    }
}

TEST_F(BackgroundRecordTest, HugeCountsEndAtTheRecordsEnd) {
    ByteWriter values;
    // Declares a tile with 2^32 - 1 values but supplies only 20.
    values.u32(0x424C4154).u32(1).i32(0).u32(1).u8(1).i32(80).u32(0xFFFFFFFFu);
    for (int i = 0; i < 20; ++i) values.u8(0).f64(i);
    EXPECT_THROW(readInto(previous_, values.data(), reader_), lumo::io::IOFormatException);
    EXPECT_TRUE(previousKept());
    ByteWriter entries;
    // Declares 2^32 - 1 entries but supplies only one.
    entries.u32(0x424C4154).u32(0xFFFFFFFFu).i32(0).u32(0).u8(0).i32(80).u32(0);
    EXPECT_THROW(readInto(previous_, entries.data(), reader_), lumo::io::IOFormatException);
    EXPECT_TRUE(previousKept());
    // More values than the background has are read and dropped; fewer keep
    // the defaults.
    ByteWriter extra;
    // The single's two values are followed by two extra numbers, which are consumed and dropped;
    // count() stays 2.
    extra.u32(0x424C4154).u32(1).i32(0).u32(0).u8(1).i32(80).u32(4);
    extra.u8(0).f64(0.5).u8(1).u32(4).ascii("icon").u8(0).f64(7).u8(0).f64(8);
    readInto(previous_, extra.data(), reader_);
    EXPECT_EQ(previous_.getProperty(80), 0.5);
    EXPECT_EQ(previous_.getProperty(81), kIcon);
    EXPECT_EQ(previous_.slots().at(0)->count(), 2u);
    ByteWriter fewer;
    // A tile with no values keeps its defaults: opacity 1.0 and image 0.
    fewer.u32(0x424C4154).u32(1).i32(0).u32(1).u8(1).i32(80).u32(0);
    readInto(previous_, fewer.data(), reader_);
    EXPECT_EQ(previous_.getProperty(80), 1.0);
    EXPECT_EQ(previous_.getProperty(81), 0.0);
}

TEST_F(BackgroundRecordTest, MutatedRecordsFailCleanlyOrReadBackAlike) {
    // The fixed seed makes every round repeatable.
    std::mt19937 rng(64);
    int loaded = 0;
    for (int round = 0; round < 10000; ++round) {
        Bytes bytes = record_;
        mutateBytes(bytes, rng);
        Background backgrounds;
        try {
            readInto(backgrounds, bytes, reader_);
        } catch (const lumo::io::IOException&) {
            continue;
        }
        ++loaded;
        backgrounds.applyChanged(reader_);
        auto canvas = canvas32(64, 48);
        backgrounds.draw(*canvas, lumo::Rect{20, 20, 20, 10});
        // The mutated bytes need not match the record, but once written they must read and write
        // back identically.
        const Bytes again = written(backgrounds, reader_);
        Background second;
        readInto(second, again, reader_);
        ASSERT_EQ(written(second, reader_), again) << round;
    }
    // At least one mutation must load, or the round-trip branch would never run.
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace velmarin::test
