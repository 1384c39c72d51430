// The current text area: weak hold, type check, reset and its record.

#include <gtest/gtest.h>

#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/FakeLayer.h"
#include "tests/textpres/textarea/TextAreaFixture.h"
#include "textpres/textarea/TextAreaLayerSelector.h"

namespace velmarin::test {
namespace {

class SelectorTest : public TextAreaTest {
protected:
    SelectorTest() { layers_.addLayer(tov::LayerManager::kTextAreaId, true, layer_); }
    ~SelectorTest() override { layers_.clear(); }

    // Writes the selector's record into a memory stream and copies its bytes out, so tests can
    // compare or reload the record.
    std::vector<std::uint8_t> saved() {
        lumo::io::ByteArrayOutputStream out;
        selector_.save(out);
        return {out.data(), out.data() + out.size()};
    }
    void load(const std::vector<std::uint8_t>& record) {
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        ASSERT_TRUE(selector_.load(in));
    }

    tov::LayerManager layers_;
    // Declared after layers_, so the selector is built after the manager it refers to and
    // destroyed before it.
    tov::TextAreaLayerSelector selector_{layers_};
};

TEST_F(SelectorTest, ResetSelectsTheBuiltInAreaAndOtherTypesSelectNothing) {
    // Before any reset nothing is selected, yet the fallback id is still the built-in area's.
    EXPECT_FALSE(selector_.selectedLayerId());
    EXPECT_EQ(selector_.selectedLayerIdOrDefault(), tov::LayerManager::kTextAreaId);
    EXPECT_TRUE(selector_.reset());
    EXPECT_EQ(selector_.currentLayer(), layer_);
    EXPECT_EQ(selector_.selectedLayerId(), tov::LayerManager::kTextAreaId);

    // Id 4 holds a layer of another type and 77 holds none; in both cases select leaves no current
    // layer.
    layers_.addLayerNoFlag(4, std::make_shared<FakeLayer>("ColorLayer"));
    for (const std::int32_t id : {4, 77}) {
        selector_.reset();
        selector_.select(id);
        EXPECT_FALSE(selector_.currentLayer()) << id;
    }
}

TEST_F(SelectorTest, ErasingTheSelectedAreaEmptiesTheSelection) {
    layers_.addLayerNoFlag(6, newLayer());
    selector_.select(6);
    ASSERT_EQ(selector_.selectedLayerId(), 6);
    // The selection does not keep the area alive: removing it from the manager leaves both the
    // layer and the id empty.
    layers_.removeLayer(6);
    EXPECT_FALSE(selector_.currentLayer());
    EXPECT_FALSE(selector_.selectedLayerId());
    EXPECT_EQ(selector_.selectedLayerIdOrDefault(), tov::LayerManager::kTextAreaId);
}

TEST_F(SelectorTest, TheRecordRoundTripsWithAndWithoutASelection) {
    layers_.addLayerNoFlag(300, newLayer());
    selector_.select(300);
    const std::vector<std::uint8_t> withArea = saved();
    // A flag byte of 1, then 300 = 0x012C as four little-endian bytes: 2C 01 00 00.
    EXPECT_EQ(withArea, (std::vector<std::uint8_t>{1, 0x2C, 0x01, 0, 0}));
    selector_.clear();
    const std::vector<std::uint8_t> without = saved();
    // With nothing selected only the 0 flag byte is written.
    EXPECT_EQ(without, std::vector<std::uint8_t>{0});

    load(withArea);
    EXPECT_EQ(selector_.selectedLayerId(), 300);
    load(without);
    EXPECT_FALSE(selector_.currentLayer());

    // The empty record lacks the flag and the three-byte one cuts the id short; load throws for
    // both instead of returning false.
    for (const std::vector<std::uint8_t>& shortRecord : {std::vector<std::uint8_t>{}, {1, 0x2C, 0x01}}) {
        lumo::io::MemoryInputStream in(shortRecord.data(), shortRecord.data() + shortRecord.size());
        EXPECT_THROW(selector_.load(in), lumo::io::IOFormatException);
    }
}

}  // namespace
}  // namespace velmarin::test
