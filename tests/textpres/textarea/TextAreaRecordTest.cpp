// A text area's saved record: what it keeps, a reveal saved half-way, records
// that must be refused, damage, and the rebuild when the font mapping changes.

#include "layers/manager/CommonLayerProperties.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/RecordDamage.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TextAreaRecordWriter.h"
#include "tests/textpres/HistoryWalk.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/textarea/TextAreaRecordForms.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::Character;
using tov::textarealayer::CharAtr;
using tov::textarealayer::InlineImage;
using tov::textarealayer::TextAreaLayer;
using tov::textarealayer::TextAreaLayerType;
using Bytes = std::vector<std::uint8_t>;
using W = TextAreaRecordWriter;

Bytes saved(TextAreaLayer& layer) {
    lumo::io::ByteArrayOutputStream out;
    layer.save(out);
    return {out.data(), out.data() + out.size()};
}

// Loads into a layer that already exists and returns that layer's own result. A record with a
// value out of range comes back false, as the autoApply case shows. A record with a foreign
// version or tag throws IOFormatException instead. The rebuilding flag is passed through
// unchanged.
bool loadInto(TextAreaLayer& layer, const Bytes& bytes, bool rebuilding = false) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return layer.load(in, rebuilding);
}

// The layer's own picture, laid out and painted as the screen shows it.
std::vector<std::uint32_t> frameOf(TextAreaLayer& layer) {
    // The layer must lay out and paint before its canvas is read. A layer with no canvas gives an
    // empty vector, so two such layers compare equal.
    layer.update();
    if (layer.canvas() == nullptr) return {};
    return pixelsOf(*layer.canvas());
}

class TextAreaRecordTest : public TextAreaRevealTest {
protected:
    // Built from the fixture's own reader, speed, history and font objects. Layers it makes from a
    // record therefore write into the same history that the tests count.
    TextAreaLayerType type_{reader_, nullptr, speed_, history_, fontNames_, fonts()};

    std::shared_ptr<TextAreaLayer> fromRecord(const Bytes& bytes) {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        // The cast relies on this type making only text area layers, which TheTypeMakesResetLayers
        // checks.
        return std::static_pointer_cast<TextAreaLayer>(type_.createFromStream(in));
    }

    // Twenty items: plain text with a shadow layer, a line break, a ruby
    // group of two readings, an inline image and text after a wait change.
    void writeTwentyItems(TextAreaLayer& layer) {
        CharAtr atr = CharAtr::textDefault();
        atr.c = CharAtr::Layer{0xFF3060A0, {1, 1, 2}, {2, 2}};
        layer.setCharAtr(atr);
        layer.appendText(u"Hello, \u3042\u3044");
        layer.appendLineBreak();
        const std::u16string bases[] = {u"\u6F22", u"\u5B57"};
        const std::u16string rubies[] = {u"\u304B\u3093", u"\u3058"};
        layer.appendRubyText(bases, rubies);
        layer.appendItem(layer.makeInlineImage(kIcon, 4));
        layer.setCharWait(30);
        layer.appendText(u"world!!");
        // The count is 20 items: "Hello, " plus two kana is 9, then the line break 1, two ruby
        // bases 2, the image 1 and "world!!" 7.
        ASSERT_EQ(layer.items().size(), 20u);
    }

    // Every kind of state the record keeps, different from a new layer's.
    void writeRichLayer(TextAreaLayer& layer) {
        // Each value differs from expectNewState. The width is 300 against 400, the short line
        // limit 80 against 120 and mouse input 0 against 1. A record that dropped any of them
        // would be caught.
        layer.setArea(TextAreaLayer::Area{TextAreaLayer::kAreaCentre, 10, 300, -1});
        layer.setAutoWidthParameters(300, 250, 350, 80);
        layer.setTileBackground(1, true, 80, kNinePatch, 4, 5, 6, 7, 0, 1);
        layer.setProperty(tov::kPropMouseEnabled, 0);
        layer.setLineMode(2, 4, 6, 1, 1, 2, 3, 4);
        // Starts from empty text, so item 0 is the 'a' that the sharing checks below rely on.
        layer.clearText();
        layer.appendText(u"ab");
        layer.setCurrentLineMode(1, 2, 3, 3, 0, 0, 1, 1);
        const std::int32_t stops[] = {40, 80};
        layer.setTabStops(stops);
        layer.appendTab();
        layer.appendLineBreak();
        CharAtr atr = CharAtr::textDefault();
        atr.face = u"message";
        atr.width = 7;
        atr.scale = 300;
        atr.weight = 700;
        atr.italic = atr.flag4 = true;
        atr.b = CharAtr::Layer{0x80112233, {2, 3, 4}, {-1, 1}};
        // Pushing keeps the previous attribute on the stack. After the load, that stack holds
        // exactly this one textDefault entry.
        layer.pushCharAtr(atr);
        CharAtr ruby = CharAtr::rubyDefault();
        ruby.a.color = 0xFFFF0000;
        layer.setRubyCharAtr(ruby);
        // One base of two characters under one reading, then two bases each with its own reading.
        // Readings and groups are therefore both shared and unshared for the sharing checks.
        const std::u16string one[] = {u"\u6F22\u5B57"};
        const std::u16string oneRuby[] = {u"\u304B\u3093\u3058"};
        layer.appendRubyText(one, oneRuby);
        const std::u16string two[] = {u"a", u"b"};
        const std::u16string twoRuby[] = {u"x", u"y"};
        layer.appendRubyText(two, twoRuby);
        layer.setCharMode(2);
        layer.appendItem(layer.makeInlineImage(kIcon, 3));
        layer.appendItem(layer.makeInlineImage(-1, 0));
        // A character outside the basic plane, stored as a surrogate pair in the UTF-16 text.
        layer.appendText(u"\U0001F600");
        layer.appendLineBreak();
        layer.layout().setAutoIndent(lumo::textlayout::AutoIndent{lumo::textlayout::kAutoIndentRelative, 5, 6});
        layer.setCharWait(40);
        layer.appendText(u"cd");
        // Assigned directly rather than by command, so the record must carry the stack exactly as
        // it stands.
        layer.waitStack() = {10, 20};
        layer.setAutoApply(0);
        layer.setSpeedScaling(false);
        // Five items shown and no reveal running: the loaded layer must report 5 shown and
        // revealing 0.
        layer.showCharactersUpTo(5);
        layer.setRecordHistory(false);
        layer.update();
    }
};

TEST_F(TextAreaRecordTest, TheRecordKeepsTheWholeStateAndLoadsWithoutHistory) {
    fontNames_->addEntry(u"message", u"Message", 0, u"SomeFace");
    writeRichLayer(*layer_);
    const Bytes first = saved(*layer_);
    // History count before the load. Loading from a record must add no history entries.
    const std::size_t records = historytest::kinds(*history_).size();
    const auto loaded = fromRecord(first);
    ASSERT_TRUE(loaded);
    // Saving the loaded layer gives the same bytes, so everything the record holds round-trips.
    // The checks that follow show which parts those are.
    EXPECT_EQ(saved(*loaded), first);
    EXPECT_EQ(historytest::kinds(*history_).size(), records);
    // A finished load leaves the layer out of its loading state.
    EXPECT_FALSE(loaded->isLoading());

    EXPECT_EQ(loaded->area(), layer_->area());
    EXPECT_EQ(loaded->layout().candidateWidths, layer_->layout().candidateWidths);
    EXPECT_EQ(loaded->layout().shortLineLimit, 80);
    EXPECT_EQ(loaded->getProperty(tov::kPropMouseEnabled), 0.0);
    // The expected rect is the 10 by 10 one widened by 4 and 6 in x and by 5 and 7 in y. These are
    // the four numbers after kNinePatch in writeRichLayer.
    EXPECT_EQ(loaded->backgrounds().getBounds(lumo::Rect{0, 0, 10, 10}), (lumo::Rect{-4, -5, 20, 22}));
    EXPECT_EQ(loaded->getText(), layer_->getText());
    ASSERT_EQ(loaded->items().size(), layer_->items().size());
    for (std::size_t i = 0; i < loaded->items().size(); ++i) {
        const auto& a = *layer_->items()[i];
        const auto& b = *loaded->items()[i];
        EXPECT_EQ(b.code, a.code) << i;
        EXPECT_EQ(b.verticalAlign, a.verticalAlign) << i;
        EXPECT_EQ(b.isShown(), a.isShown()) << i;
        EXPECT_EQ(b.advance, a.advance) << i;
        EXPECT_EQ(b.ascent, a.ascent) << i;
        // Each item is either a Character, compared by attribute value, or an InlineImage,
        // compared by image id.
        if (const auto* ca = dynamic_cast<const Character*>(&a)) {
            const auto* cb = dynamic_cast<const Character*>(&b);
            ASSERT_NE(cb, nullptr) << i;
            EXPECT_EQ(*cb->charAtr(), *ca->charAtr()) << i;
        } else {
            const auto* ib = dynamic_cast<const InlineImage*>(&b);
            ASSERT_NE(ib, nullptr) << i;
            EXPECT_EQ(ib->imageId(), dynamic_cast<const InlineImage&>(a).imageId()) << i;
        }
        // Ruby presence must match. Items without a reading skip the ruby checks.
        ASSERT_EQ(b.ruby == nullptr, a.ruby == nullptr) << i;
        if (!a.ruby) continue;
        ASSERT_EQ(b.ruby->chars.size(), a.ruby->chars.size()) << i;
        EXPECT_EQ(b.ruby->totalAdvance, a.ruby->totalAdvance) << i;
        EXPECT_EQ(b.ruby->group == nullptr, a.ruby->group == nullptr) << i;
        if (i > 0 && a.ruby && layer_->items()[i - 1]->ruby) {
            // Sharing of readings and groups comes back as it was.
            const auto& pa = *layer_->items()[i - 1];
            const auto& pb = *loaded->items()[i - 1];
            // Loaded objects are new, so the check compares whether neighbours share a reading or
            // group, not the pointers themselves. An example is the two characters under one base
            // against the separate bases a and b.
            EXPECT_EQ(pb.ruby == b.ruby, pa.ruby == a.ruby) << i;
            EXPECT_EQ(pb.ruby->group == b.ruby->group, pa.ruby->group == a.ruby->group) << i;
        }
    }
    // Unshared attributes are shared again where they were.
    EXPECT_EQ(loaded->items()[0]->ruby, nullptr);
    // Items 0 and 1, the "ab", must point to one attribute object after the load. A loader that
    // gave each item its own copy would fail here even though the values are equal.
    EXPECT_EQ(static_cast<const Character&>(*loaded->items()[0]).charAtr(),
              static_cast<const Character&>(*loaded->items()[1]).charAtr());

    const auto& la = loaded->layout();
    const auto& lb = layer_->layout();
    // Per logical line, the line mode, tab stops, indent amount and default metrics must all
    // match.
    ASSERT_EQ(la.logicalLines.size(), lb.logicalLines.size());
    for (std::size_t i = 0; i < la.logicalLines.size(); ++i) {
        EXPECT_EQ(*la.logicalLines[i]->lineMode, *lb.logicalLines[i]->lineMode) << i;
        EXPECT_EQ(la.logicalLines[i]->tabSet->stops, lb.logicalLines[i]->tabSet->stops) << i;
        EXPECT_EQ(la.logicalLines[i]->autoIndent->amount, lb.logicalLines[i]->autoIndent->amount) << i;
        EXPECT_EQ(la.logicalLines[i]->defaultMetrics(), lb.logicalLines[i]->defaultMetrics()) << i;
    }
    // The first logical line keeps the stops {40, 80} from setTabStops.
    EXPECT_EQ(la.logicalLines[0]->tabSet->stops, (std::vector<std::int32_t>{40, 80}));
    EXPECT_EQ(*la.defaultLineMode, *lb.defaultLineMode);
    // The wrap offset 6 comes from the relative auto indent {5, 6} set in writeRichLayer.
    EXPECT_EQ(la.defaultAutoIndent->wrapOffset, 6);

    EXPECT_EQ(*loaded->charAtr(), *layer_->charAtr());
    EXPECT_EQ(loaded->rubyCharAtr()->a.color, 0xFFFF0000u);
    ASSERT_EQ(loaded->charAtrStack().size(), 1u);
    EXPECT_EQ(*loaded->charAtrStack()[0], CharAtr::textDefault());
    EXPECT_EQ(loaded->charMode(), 2);
    EXPECT_EQ(loaded->shownCount(), 5u);
    EXPECT_EQ(loaded->autoApply(), 0);
    EXPECT_EQ(loaded->waitStack(), (std::vector<std::int32_t>{10, 20}));
    EXPECT_EQ(loaded->charWait(), 40);
    EXPECT_EQ(loaded->waitTable(), layer_->waitTable());
    EXPECT_FALSE(loaded->speedScaling());
    EXPECT_FALSE(loaded->recordHistory());
    EXPECT_EQ(loaded->revealing(), 0);

    // Vertical text comes back vertical.
    layer_->setVertical(true);
    layer_->appendText(u"ab");
    // Saved after switching to vertical and adding text. The flag must come back both on the layer
    // and on its items.
    const auto vertical = fromRecord(saved(*layer_));
    ASSERT_TRUE(vertical);
    EXPECT_TRUE(vertical->isVertical());
    EXPECT_TRUE(vertical->items()[0]->isVertical());
}

TEST_F(TextAreaRecordTest, ARevealSavedHalfWayResumesAndEndsOnTheSamePicture) {
    writeTwentyItems(*layer_);
    layer_->startReveal();
    advanceMs(6 * 15);
    // The reveal is stopped part way, with seven of the twenty items shown, and saved there.
    ASSERT_EQ(layer_->shownCount(), 7u);
    const Bytes record = saved(*layer_);
    // The original is dropped, so only the layer made from the record takes part from here on.
    layer_.reset();

    // A second layer revealed without a break gives the reference picture of the finished reveal.
    auto uninterrupted = newLayer();
    writeTwentyItems(*uninterrupted);
    uninterrupted->startReveal();
    shownPerMs(*uninterrupted, 1000);
    ASSERT_EQ(uninterrupted->shownCount(), 20u);
    const std::vector<std::uint32_t> finalFrame = frameOf(*uninterrupted);
    // The finished frame must differ from an empty layer's. Otherwise the final comparison could
    // pass on two blank pictures.
    ASSERT_NE(frameOf(*uninterrupted), frameOf(*newLayer()));

    const auto resumed = fromRecord(record);
    ASSERT_TRUE(resumed);
    // The listener is attached after the load, so it hears only what the resumed reveal sends.
    resumed->addListener(&recorder_);
    // The first tick of the resumed reveal shows the eighth item at once.
    EXPECT_EQ(resumed->revealing(), 1);
    EXPECT_EQ(resumed->shownCount(), 8u);
    for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(resumed->items()[i]->isShown(), i < 8) << i;
    shownPerMs(*resumed, 1000);
    EXPECT_EQ(resumed->shownCount(), 20u);
    // The resumed reveal reports exactly one event, from itself, with all 20 items counted.
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0].source, resumed.get());
    EXPECT_EQ(recorder_.events[0].count, 20u);
    EXPECT_EQ(frameOf(*resumed), finalFrame);
}

class TextAreaRecordRefusalTest : public TextAreaRecordTest {
protected:
    // A record with one character and the tail given.
    Bytes withTail(const W::Tail& tail, std::uint32_t kind = 1) {
        // Builds a record from the empty layer's head, an item count of 1, a line header, one
        // plain item of the given kind and then the tail.
        ByteWriter w;
        w.bytes(head_).u32(1);
        W::lineHeader(w, 16, 12);
        W::plainItem(w, kind);
        W::tail(w, tail);
        return w.take();
    }

    // Taken from the fixture layer's own empty save, so hand-built records follow the layer's
    // current head.
    Bytes head_ = W::headOf(saved(*layer_));
};

TEST_F(TextAreaRecordRefusalTest, TheTestWriterMatchesTheLayer) {
    ByteWriter w;
    // An empty record from the writer must equal the layer's save byte for byte. Otherwise the
    // refusal tests below would exercise the writer rather than the loader.
    w.bytes(head_).u32(0);
    W::tail(w, W::Tail{});
    EXPECT_EQ(w.data(), saved(*layer_));
    ASSERT_TRUE(loadInto(*layer_, withTail(W::Tail{})));
    // The default one-item record loads and gives the text "a".
    EXPECT_EQ(layer_->getText(), u"a");
}

TEST_F(TextAreaRecordRefusalTest, ForeignVersionsKindsAndFlagsAreRefused) {
    Bytes version = saved(*layer_);
    // The changed byte must be refused both when loading into a layer and when creating one from
    // the record.
    version[4] = 1;
    EXPECT_THROW(loadInto(*layer_, version), lumo::io::IOFormatException);
    EXPECT_THROW(fromRecord(version), lumo::io::IOFormatException);
    Bytes tag = version;
    // Byte 4 is restored and byte 0 is changed instead, so this case is refused for the tag alone.
    tag[4] = 0;
    tag[0] = 'X';
    EXPECT_THROW(fromRecord(tag), lumo::io::IOFormatException);

    W::Tail autoApply2;
    autoApply2.autoApply = 2;
    // An autoApply value of 2 is refused without an exception: load returns false and
    // createFromStream returns null.
    EXPECT_FALSE(loadInto(*layer_, withTail(autoApply2)));
    EXPECT_EQ(fromRecord(withTail(autoApply2)), nullptr);
    // What was read before the refusal stays.
    EXPECT_EQ(layer_->getText(), u"a");
    // A refused load leaves the layer out of its loading state.
    EXPECT_FALSE(layer_->isLoading());

    // Item kinds 3 and 0 are refused, while kind 1, the default in withTail, loads.
    EXPECT_EQ(fromRecord(withTail(W::Tail{}, 3)), nullptr);
    EXPECT_EQ(fromRecord(withTail(W::Tail{}, 0)), nullptr);

    // A reading whose entry is no character.
    ByteWriter ruby;
    ruby.bytes(head_).u32(1);
    W::lineHeader(ruby, 16, 12);
    ruby.u8(0).u8(1).u8(0).u32(1).u32(0);
    EXPECT_EQ(fromRecord(ruby.take()), nullptr);
}

TEST_F(TextAreaRecordRefusalTest, LengthsBeyondAMillionPixelsAreRefused) {
    // The layout adds indents, gaps and metrics up in 32 bits: a damaged
    // line header must not reach it. A million pixels is still taken.
    const auto header = [&](std::int32_t height, std::int32_t indent, std::vector<std::int32_t> stops) {
        ByteWriter w;
        // The layer's head and an item count of 1, then a line header written by hand: height, 12,
        // indent, seven zeros, the stop count and stops, three zeros.
        w.bytes(head_).u32(1).i32(height).i32(12).i32(indent);
        for (int i = 1; i < 8; ++i) w.i32(0);
        w.u32(static_cast<std::uint32_t>(stops.size()));
        for (std::int32_t stop : stops) w.i32(stop);
        w.i32(0).i32(0).i32(0);
        W::plainItem(w, 1);
        W::tail(w, W::Tail{});
        return w.take();
    };
    // The limit is 1 << 20, which is 1048576. Height, negated indent and a stop each equal to it
    // are accepted; one beyond is refused.
    constexpr std::int32_t kMillion = 1 << 20;
    EXPECT_NE(fromRecord(header(kMillion, -kMillion, {kMillion})), nullptr);
    EXPECT_THROW(fromRecord(header(kMillion + 1, 0, {})), lumo::io::IOFormatException);
    // An indent of INT32_MIN is refused before the layout could negate or add it.
    EXPECT_THROW(fromRecord(header(16, INT32_MIN, {})), lumo::io::IOFormatException);
    // A stop below the limit is refused even when an earlier stop is valid.
    EXPECT_THROW(fromRecord(header(16, 0, {10, -kMillion - 1})), lumo::io::IOFormatException);
}

TEST(TextAreaRecordFormsTest, GlyphLayerOffsetsBeyondAMillionPixelsAreRefused) {
    // Vertical text negates an offset: INT32_MIN from a damaged save must not
    // reach it. The commands keep offsets within a million pixels.
    const auto roundTrip = [](std::int32_t x, std::int32_t y) {
        CharAtr atr;
        // The default attribute with only the offset of glyph layer c changed, then written and
        // read back.
        atr.c.offset = {x, y};
        lumo::io::ByteArrayOutputStream out;
        tov::textarealayer::writeCharAtr(out, atr);
        lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
        return tov::textarealayer::readCharAtr(in, 256);
    };
    constexpr std::int32_t kMillion = 1 << 20;
    // Offsets of exactly the limit, in both signs, come back unchanged.
    EXPECT_EQ(roundTrip(-kMillion, kMillion).c.offset[1], kMillion);
    // Each coordinate is checked: INT32_MIN in y and one past the limit in x both throw.
    EXPECT_THROW(roundTrip(0, INT32_MIN), lumo::io::IOFormatException);
    EXPECT_THROW(roundTrip(kMillion + 1, 0), lumo::io::IOFormatException);
}

TEST_F(TextAreaRecordRefusalTest, HugeCountsAllocateNothingBeforeTheirBytes) {
    // A count just under 2^32. Reserving memory for it up front would take gigabytes.
    constexpr std::uint32_t kHuge = 0xFFFFFFF0u;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        ByteWriter w;
        w.bytes(head_).u32(kHuge);
        cases.push_back({"items", w.take()});
    }
    {
        ByteWriter w;
        w.bytes(head_).u32(1);
        W::lineHeader(w, 16, 12);
        // A single item whose reading claims the huge number of entries.
        w.u8(0).u8(1).u8(0).u32(kHuge);
        cases.push_back({"ruby entries", w.take()});
    }
    {
        ByteWriter w;
        // The same ten integers come before the stop count as in the header lambda above, so the
        // huge count lands on the tab stops.
        w.bytes(head_).u32(1).i32(16).i32(12);
        for (int i = 0; i < 8; ++i) w.i32(0);
        w.u32(kHuge);
        cases.push_back({"line tab stops", w.take()});
    }
    {
        ByteWriter w;
        // Two attribute records come after no items, and the attribute stack count follows them.
        w.bytes(head_).u32(0);
        W::charAtr(w);
        W::charAtr(w);
        w.u32(kHuge);
        cases.push_back({"attribute stack", w.take()});
    }
    {
        ByteWriter w;
        w.bytes(head_).u32(0);
        W::charAtr(w);
        W::charAtr(w);
        // An empty attribute stack is followed by further header integers before the default tab
        // stop count.
        w.u32(0).i32(1);
        for (int i = 0; i < 8; ++i) w.i32(0);
        w.u32(kHuge);
        cases.push_back({"default tab stops", w.take()});
    }
    // The wait stack and the wait table: the tail cut after their count.
    for (const auto& [name, cutFromEnd] : {std::pair{"wait stack", 18}, std::pair{"wait table", 10}}) {
        ByteWriter w;
        w.bytes(head_).u32(0);
        W::tail(w, W::Tail{});
        Bytes bytes = w.take();
        bytes.resize(bytes.size() - static_cast<std::size_t>(cutFromEnd));
        // After the cut, the last four bytes are taken as the count and set to 0xFF, so the count
        // reads 0xFFFFFFFF with nothing after it.
        for (int i = 1; i <= 4; ++i) bytes[bytes.size() - static_cast<std::size_t>(i)] = 0xFF;
        cases.push_back({name, bytes});
    }
    {
        // A face name one unit over the limit, every unit present.
        ByteWriter w;
        w.bytes(head_).u32(0).u32(TextAreaLayer::kMaxSavedFaceLength + 1);
        // All 2 * (limit + 1) bytes of UTF-16 units are present. The refusal must therefore come
        // from the length limit, not from running out of data.
        w.zeros(2 * (std::size_t{TextAreaLayer::kMaxSavedFaceLength} + 1));
        cases.push_back({"face name", w.take()});
    }
    for (const Case& c : cases) {
        // A new layer has its canvas already: only the load itself is counted.
        const auto layer = std::static_pointer_cast<TextAreaLayer>(type_.create());
        AllocationCounter counter;
        EXPECT_THROW(loadInto(*layer, c.bytes), lumo::io::IOFormatException) << c.name;
        // The largest single allocation stays under 1 << 16, which is 65536 bytes. No case may
        // reserve memory for its claimed count before reading the entries.
        EXPECT_LT(counter.largest(), std::size_t{1} << 16) << c.name;
    }
}

TEST_F(TextAreaRecordTest, DamagedRecordsFailCleanly) {
    // Every structure of the record, with few glyphs to render: a damaged
    // glyph effect may blur a glyph over thousands of pixels.
    fontState_->maxPixelSize = 48;
    layer_->appendText(u"a");
    layer_->appendTab();
    layer_->appendLineBreak();
    const std::u16string bases[] = {u"漢", u"b"};
    const std::u16string rubies[] = {u"か", u"x"};
    layer_->appendRubyText(bases, rubies);
    layer_->appendItem(layer_->makeInlineImage(kIcon, 4));
    layer_->setCharWait(30);
    layer_->appendTab();
    layer_->appendLineBreak();
    layer_->pushCharAtr(CharAtr::rubyDefault());
    layer_->waitStack() = {5};
    layer_->startReveal();
    // The record covers text, tabs, breaks, ruby, an image, a wait change, a pushed attribute, a
    // wait stack and a running reveal. kThrows matches the refusal test, where a changed version
    // or tag throws.
    expectDamagedRecordsFailCleanly(type_, saved(*layer_), ForeignRecord::kThrows);
}

TEST_F(TextAreaRecordTest, AChangedFontMappingRebuildsEveryItemAndKeepsTheRest) {
    fontNames_->addEntry(u"message", u"Message", 0, u"FirstFace");
    CharAtr atr = CharAtr::textDefault();
    atr.face = u"message";
    layer_->setCharAtr(atr);
    writeTwentyItems(*layer_);
    // writeTwentyItems set its own attributes; the last ones use the mapping.
    layer_->setCharAtr(atr);
    layer_->appendText(u"xyz");
    // Twelve of the 23 items are shown: the twenty plus "xyz".
    layer_->showCharactersUpTo(12);
    const auto range = layer_->addInlineRange(2, 6);
    layer_->highlightInlineRange(range);
    // Copies the item pointers so each item after the rebuild can be checked as a new object.
    const auto before = layer_->items();
    const std::size_t records = historytest::kinds(*history_).size();
    const std::u16string text = layer_->getText();

    fontNames_->setFontName(u"message", u"SecondFace");
    // After pump the layer has rebuilt for the new mapping. The face is checked both on the layer
    // and on the font state.
    pump();
    EXPECT_EQ(layer_->font().getDesc().face, u"SecondFace");
    EXPECT_EQ(fontState_->lastFace, u"SecondFace");
    ASSERT_EQ(layer_->items().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Every item is replaced, including those whose attributes do not use the mapping, yet
        // each keeps its shown state by index.
        EXPECT_NE(layer_->items()[i], before[i]) << i;
        EXPECT_EQ(layer_->items()[i]->isShown(), i < 12) << i;
    }
    EXPECT_TRUE(layer_->getText() == text);
    EXPECT_EQ(layer_->shownCount(), 12u);
    ASSERT_EQ(layer_->inlineRanges().size(), 1u);
    // The range still points at the same layer and stays highlighted.
    EXPECT_EQ(range->layer, layer_.get());
    ASSERT_EQ(layer_->highlightedRanges().size(), 1u);
    // The rebuild writes no history, and the wait of 30 set in writeTwentyItems stays.
    EXPECT_EQ(historytest::kinds(*history_).size(), records);
    EXPECT_EQ(layer_->charWait(), 30);
}

}  // namespace
}  // namespace velmarin::test
