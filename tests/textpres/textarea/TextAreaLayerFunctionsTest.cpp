// The text-area natives, called as CALL_NATIVE calls them (registration
// order gives the index): the box and the automatic width, vertical writing,
// backgrounds, clearing, appending and revealing, auto-apply, and the checks
// of the stack and of every argument's tag before anything changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "layers/manager/LayerManager.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecOption.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/FakeLayer.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/textarea/TextAreaLayerFunctions.h"

namespace velmarin::test {
namespace {

using tov::textarealayer::TextAreaLayer;
using tov::textarealayer::TextAreaLayerBackground;
using ystvm::Slot;

// Native indexes in registration order.
enum Native : std::int64_t {
    // These values index both kKeys and argumentsOf; kNativeCount ends the list and bounds the
    // loops over all natives.
    kSetBox,
    kSetAutoWidth,
    kSetVertical,
    kRemoveBackground,
    kSetSingleBackground,
    kSetTileBackground,
    kClear,
    kAppend,
    kReveal,
    kSuspendApply,
    kNativeCount
};

// Their identifiers, in the same order.
const std::string kKeys[] = {
    tov::makeNativeKey(0x35EDFAC4, 0x49E3, 0x4BAE, {0xA8, 0xB7, 0xD9, 0x8D, 0x0D, 0x36, 0xEE, 0xE2}),
    tov::makeNativeKey(0x0A74AEFC, 0xE4D1, 0x41A9, {0x85, 0x51, 0x3F, 0xB3, 0xAD, 0xA5, 0x27, 0xBD}),
    tov::makeNativeKey(0x5375094B, 0xEDCF, 0x4077, {0x8C, 0x2F, 0x00, 0x03, 0xAD, 0xDE, 0x85, 0xFD}),
    tov::makeNativeKey(0xD6EF4431, 0x4F43, 0x4601, {0xB4, 0xF3, 0x2A, 0x9B, 0xBD, 0xC4, 0x39, 0x96}),
    tov::makeNativeKey(0xC74BD668, 0xFA4F, 0x4CCA, {0x83, 0xDD, 0x9A, 0xAB, 0xD8, 0xE9, 0x2E, 0x65}),
    tov::makeNativeKey(0x4431717E, 0x8B4E, 0x4E62, {0xA3, 0x9E, 0x13, 0xC5, 0xC2, 0x3D, 0xB6, 0x4D}),
    tov::makeNativeKey(0xB4E350E4, 0x1750, 0x459E, {0x99, 0xB5, 0x6B, 0x79, 0x6D, 0x1F, 0xD6, 0x01}),
    tov::makeNativeKey(0x64339DF4, 0xBA03, 0x41F4, {0xA5, 0x26, 0x3E, 0x9B, 0x89, 0x9E, 0xAB, 0xD7}),
    tov::makeNativeKey(0x6E963730, 0x2D4C, 0x4A3A, {0x80, 0xA0, 0xCA, 0xC0, 0x2D, 0xA2, 0x94, 0xDE}),
    tov::makeNativeKey(0x99B8F473, 0x1955, 0x49B8, {0x94, 0xA6, 0x56, 0x6C, 0xB9, 0x2E, 0xAC, 0xC6}),
};

// kArea holds layer_, while kOtherType holds a FakeLayer, used to check that a non-text id is
// ignored.
constexpr std::int32_t kArea = tov::LayerManager::kTextAreaId;
constexpr std::int32_t kOtherType = 7;

Slot i32(std::int32_t v) { return Slot::int32(v); }

// What any native may change.
auto stateOf(TextAreaLayer& layer) {
    // Gathers everything a native can change into one tuple, so a single equality shows whether a
    // call left the area untouched.
    return std::make_tuple(layer.getText(), layer.shownCount(), layer.revealing(), layer.area(),
                           layer.layout().candidateWidths, layer.layout().shortLineLimit, layer.isVertical(),
                           layer.backgrounds().slots().size(), layer.autoApply(), layer.speedScaling());
}

// True when any pixel has a non-zero top byte, used to tell a painted canvas from a blank one.
bool anyPainted(const lumo::image::Image& canvas) {
    const std::vector<std::uint32_t> pixels = pixelsOf(canvas);
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
}

class TextAreaNativesTest : public TextAreaRevealTest {
protected:
    // Registers layer_ at kArea, registers the natives, then binds their identifiers in reverse.
    // As a result, the import at position p is native kNativeCount - 1 - p, which is the mapping
    // call relies on.
    TextAreaNativesTest() {
        layers_.addLayer(kArea, true, layer_);
        layers_.addLayerNoFlag(kOtherType, std::make_shared<FakeLayer>("FakeLayer"));
        tov::initTextAreaLayerFunctions(natives_, layers_, reader_, &execSpeed_);
        // Imported last first: each call goes through its identifier.
        auto imports = std::make_shared<tov::SecOptionTuple>();
        for (std::int64_t i = kNativeCount - 1; i >= 0; --i)
            imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(kKeys[i]));
        EXPECT_TRUE(natives_.bindImportFunctions(imports));
        layer_->update();
    }
    // Clearing the stack and the layers here happens before members such as objects_ and natives_
    // are destroyed.
    ~TextAreaNativesTest() override {
        ctx_.clear();
        layers_.clear();
    }

    // Pushes the arguments first to last, then an int32 0 on top as the call's own slot. It then
    // invokes through kBoundEntry with the data word of import kNativeCount - 1 - index. For
    // example, kSetBox (0) was imported last, at position 9.
    void call(std::int64_t index, const std::vector<Slot>& arguments) {
        ctx_.clear();
        for (const Slot& s : arguments) ctx_.push(s);
        ctx_.push(i32(0));  // the call's own slot
        natives_.invoke(ctx_, tov::NativeFunctionManager::kBoundEntry, dataWord(kNativeCount - 1 - index));
    }
    // The registry index table entry i calls.
    std::int64_t dataWord(std::int64_t i) const {
        ystvm::Object* table = natives_.nativeFunctionTable().get();
        ystvm::RefTarget data{table, 0, table->type().get()};
        data.selectArrayElement(static_cast<std::uint32_t>(i));
        data.selectRecordMember(1);
        return data.int64Ptr().load();
    }
    // Returns the VMException message, or "no fault" when the call returns normally, so tests can
    // compare outcomes as strings.
    std::string fault(std::int64_t index, const std::vector<Slot>& arguments) {
        try {
            call(index, arguments);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        return "no fault";
    }
    // The slot holds only a raw pointer, so the string object is kept in objects_ for the
    // fixture's lifetime.
    Slot text(const std::u16string& s) {
        objects_.push_back(vars_.newString(s));
        return Slot::objectRef(objects_.back().get());
    }
    // A variable reference to a new array of `count` elements of `kind`,
    // int32 elements holding `values` (the rest 0).
    Slot array(std::uint32_t count, const std::vector<std::int32_t>& values = {},
               std::int32_t kind = ystvm::kKindInt32) {
        const auto type = ystvm::makeArrayType(std::make_shared<ystvm::PrimitiveType>(kind), count);
        types_.push_back(type);
        objects_.push_back(ystvm::Object::create(type));
        const ystvm::RefTarget whole{objects_.back().get(), 0, type.get()};
        for (std::uint32_t i = 0; i < values.size(); ++i) {
            ystvm::RefTarget element = whole;
            element.selectArrayElement(i);
            element.int32Ptr().store(values[i]);
        }
        return Slot::reference(whole);
    }
    // Valid arguments for each native, on the area given.
    std::vector<Slot> argumentsOf(std::int64_t index, std::int32_t id) {
        switch (index) {
        case kSetBox:
            return {i32(id), i32(5), i32(6), i32(300), i32(100)};
        case kSetAutoWidth:
            return {i32(id), i32(200), i32(250), i32(300), i32(60)};
        case kSetVertical:
            return {i32(id), i32(1)};
        case kRemoveBackground:
            return {i32(id), i32(1)};
        case kSetSingleBackground:
            return {i32(id), i32(4), i32(kSingle), i32(90)};
        case kSetTileBackground:
            return {i32(id), i32(2), array(3, {kLT, kCT, kRT}), i32(1), i32(2), i32(3), i32(4), i32(0), i32(1),
                    i32(-1)};
        case kClear:
            return {i32(id)};
        case kAppend:
            return {i32(id), text(u"More")};
        case kReveal:
            return {i32(id), i32(1), i32(0)};
        default:
            return {i32(id), i32(1)};
        }
    }
    // at throws when the slot holds no background.
    const TextAreaLayerBackground::Background& background(std::int32_t slot) const {
        return *layer_->backgrounds().slots().at(slot);
    }

    // Members are initialized in declaration order: marks_ uses reader_, execSpeed_ uses marks_,
    // and vars_ uses stringScenario_, so each must stay below what it uses.
    tov::LayerManager layers_;
    tov::CpmCheckList marks_{reader_};
    tov::ExecSpeed execSpeed_{marks_};
    // Strings in code page 1200, as the area's scenario stores them.
    std::unique_ptr<tov::SecReader> stringScenario_ = executorScenario({26});
    tov::VariableManager vars_{*stringScenario_};
    tov::NativeFunctionManager natives_;
    std::vector<ystvm::ObjectPtr> objects_;
    std::vector<ystvm::TypePtr> types_;
    ystvm::ExecutionContext ctx_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

// With auto-apply 0 the dirty mark is not consumed by layout. Passing the current box and the
// layer's current width values leaves it clean, while any new value sets it. With auto-apply 1 a
// change is laid out at once, and contentRect matches the new box.
TEST_F(TextAreaNativesTest, TheBoxAndTheAutomaticWidthMarkTheLayoutOnlyWhenAValueChanges) {
    // Held back, the dirty mark stays visible.
    layer_->setAutoApply(0);
    const TextAreaLayer::Area area = layer_->area();
    ASSERT_FALSE(layer_->isLayoutDirty());
    call(kSetBox, {i32(kArea), i32(area.x), i32(area.y), i32(area.width), i32(area.height)});
    call(kSetAutoWidth, {i32(kArea), i32(400), i32(350), i32(450), i32(120)});
    EXPECT_FALSE(layer_->isLayoutDirty());

    call(kSetBox, {i32(kArea), i32(TextAreaLayer::kAreaCentre), i32(8), i32(-1), i32(90)});
    EXPECT_EQ(layer_->area(), (TextAreaLayer::Area{TextAreaLayer::kAreaCentre, 8, -1, 90}));
    EXPECT_TRUE(layer_->isLayoutDirty());
    layer_->setLayoutDirty(false);
    call(kSetAutoWidth, {i32(kArea), i32(100), i32(150), i32(200), i32(30)});
    EXPECT_EQ(layer_->layout().candidateWidths, (std::array<std::int32_t, 3>{100, 150, 200}));
    EXPECT_EQ(layer_->layout().shortLineLimit, 30);
    EXPECT_TRUE(layer_->isLayoutDirty());

    // Applied, the area is laid out with the new box at once.
    layer_->setAutoApply(1);
    call(kSetBox, {i32(kArea), i32(0), i32(0), i32(120), i32(40)});
    EXPECT_FALSE(layer_->isLayoutDirty());
    EXPECT_EQ(layer_->contentRect(), (lumo::Rect{0, 0, 120, 40}));
}

// Both 1 and 5 count as vertical and 0 as horizontal. Every call clears the text, including the
// repeated 0.
TEST_F(TextAreaNativesTest, VerticalWritingClearsTheTextEvenWhenTheDirectionStays) {
    for (const std::int32_t vertical : {1, 5, 0, 0}) {
        SCOPED_TRACE(vertical);
        layer_->appendText(u"abc");
        call(kSetVertical, {i32(kArea), i32(vertical)});
        EXPECT_EQ(layer_->isVertical(), vertical != 0);
        EXPECT_TRUE(layer_->items().empty());
    }
}

// Slot 1 with base -1 exposes no properties. Slot 3 with base 90 exposes them, so property 91
// reads its single image. Removing slot 1 leaves only slot 3, and removing the empty slot 9
// changes nothing.
TEST_F(TextAreaNativesTest, BackgroundsAreSetExposedAndRemovedBySlot) {
    call(kSetSingleBackground, {i32(kArea), i32(1), i32(kSingle), i32(-1)});
    call(kSetSingleBackground, {i32(kArea), i32(3), i32(kDot), i32(90)});
    EXPECT_FALSE(background(1).exposesProperties());
    EXPECT_EQ(background(1).value(TextAreaLayerBackground::kSingleImage), kSingle);
    EXPECT_TRUE(background(3).exposesProperties());
    EXPECT_EQ(background(3).baseIndex(), 90);
    EXPECT_EQ(layer_->getProperty(91), kDot);

    call(kRemoveBackground, {i32(kArea), i32(1)});
    ASSERT_EQ(layer_->backgrounds().slots().size(), 1u);
    EXPECT_EQ(layer_->backgrounds().slots().begin()->first, 3);
    call(kRemoveBackground, {i32(kArea), i32(9)});
    EXPECT_EQ(layer_->backgrounds().slots().size(), 1u);
}

// Traced per case: 4 elements fill the first four cells and leave the other five at -1 with no
// image. 0 elements leave all nine at -1. 12 elements use only the first nine. The final call
// shows that a negative base (-5) exposes no properties.
TEST_F(TextAreaNativesTest, TileImagesComeFromTheFirstNineElementsMissingOnesMinusOne) {
    using B = TextAreaLayerBackground;
    struct Case {
        std::uint32_t count;
        std::vector<std::int32_t> values;
        std::vector<std::int32_t> expected;
    };
    const std::vector<Case> cases = {
        {4, {kLT, kCT, kRT, kLM}, {kLT, kCT, kRT, kLM, -1, -1, -1, -1, -1}},
        {0, {}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {12, {kLT, kCT, kRT, kLM, kCM, kRM, kLB, kCB, kRB, kSingle, kDot, kIcon},
         {kLT, kCT, kRT, kLM, kCM, kRM, kLB, kCB, kRB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        call(kSetTileBackground, {i32(kArea), i32(2), array(c.count, c.values), i32(1), i32(2), i32(3), i32(4),
                                  i32(B::kRepeatFit), i32(B::kRepeatStretch), i32(40)});
        const auto& tile = dynamic_cast<const B::BackgroundTile&>(background(2));
        EXPECT_TRUE(tile.exposesProperties());
        EXPECT_EQ(tile.baseIndex(), 40);
        for (std::int32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(tile.value(B::kTileImageFirst + i), c.expected[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(tile.image(static_cast<B::BackgroundTile::Cell>(i)) != nullptr,
                      c.expected[static_cast<std::size_t>(i)] >= 0)
                << i;
        }
        EXPECT_EQ(tile.value(B::kTilePaddingLeft), 1);
        EXPECT_EQ(tile.value(B::kTilePaddingBottom), 4);
        EXPECT_EQ(tile.value(B::kTileRepeatH), B::kRepeatFit);
        EXPECT_EQ(tile.value(B::kTileRepeatV), B::kRepeatStretch);
    }
    call(kSetTileBackground, {i32(kArea), i32(2), array(1, {kLT}), i32(0), i32(0), i32(0), i32(0), i32(0), i32(0),
                              i32(-5)});
    EXPECT_FALSE(background(2).exposesProperties());
}

// Each unreadable array faults with its VM message, and the backgrounds stay empty, so the array
// is read before anything is stored.
TEST_F(TextAreaNativesTest, AnArrayThatCannotBeReadFaultsBeforeTheBackgroundChanges) {
    const auto tileWith = [&](const Slot& images) {
        return fault(kSetTileBackground, {i32(kArea), i32(2), images, i32(0), i32(0), i32(0), i32(0), i32(0),
                                          i32(0), i32(-1)});
    };
    // A reference to a plain int32 is no array.
    const auto intType = std::make_shared<ystvm::PrimitiveType>(ystvm::kKindInt32);
    objects_.push_back(ystvm::Object::create(intType));
    EXPECT_EQ(tileWith(Slot::reference({objects_.back().get(), 0, intType.get()})), "Not composition type.");
    EXPECT_EQ(tileWith(array(3, {}, ystvm::kKindDouble)), "Primitive type mismatch.");
    const auto arrayType = ystvm::makeArrayType(intType, 3);
    EXPECT_EQ(tileWith(Slot::reference({nullptr, 0, arrayType.get()})), "Null object reference.");
    EXPECT_TRUE(layer_->backgrounds().empty());
}

// With auto-apply 0, clear empties the items but the canvas keeps the old pixels. With auto-apply
// 1, clear also repaints the canvas blank.
TEST_F(TextAreaNativesTest, ChangesReachThePictureOnlyWhileAutoApplyIsOne) {
    layer_->appendText(u"abc");
    layer_->showCharactersUpTo(3);
    layer_->update();
    ASSERT_TRUE(layer_->canvas() && anyPainted(*layer_->canvas()));

    layer_->setAutoApply(0);
    call(kClear, {i32(kArea)});
    EXPECT_TRUE(layer_->items().empty());
    EXPECT_TRUE(anyPainted(*layer_->canvas()));

    layer_->setAutoApply(1);
    layer_->appendText(u"abc");
    layer_->showCharactersUpTo(3);
    layer_->update();
    call(kClear, {i32(kArea)});
    EXPECT_TRUE(layer_->items().empty());
    EXPECT_FALSE(anyPainted(*layer_->canvas()));
}

// With auto-apply 1, append starts a reveal without waiting: one character shows at once and
// speedScaling is turned back on. After 100 ms all four are shown and the listener got one event
// with count 4. Fast forward shows new text at once, and auto-apply 0 leaves it hidden.
TEST_F(TextAreaNativesTest, AppendedTextRevealsWithoutWaitingOrStaysHiddenWithoutAutoApply) {
    layer_->setSpeedScaling(false);
    call(kAppend, {i32(kArea), text(u"abcd")});
    EXPECT_EQ(layer_->getText(), u"abcd");
    EXPECT_EQ(layer_->shownCount(), 1u);
    EXPECT_EQ(layer_->revealing(), 1);
    EXPECT_TRUE(layer_->speedScaling());
    advanceMs(100);
    EXPECT_EQ(layer_->shownCount(), 4u);
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0].count, 4u);

    // Fast forward shows it at once.
    execSpeed_.startForced();
    ASSERT_NE(execSpeed_.getMode(), 0);
    call(kAppend, {i32(kArea), text(u"ef")});
    EXPECT_EQ(layer_->shownCount(), 6u);
    EXPECT_EQ(layer_->revealing(), 0);

    layer_->setAutoApply(0);
    call(kAppend, {i32(kArea), text(u"gh")});
    EXPECT_EQ(layer_->getText(), u"abcdefgh");
    EXPECT_EQ(layer_->shownCount(), 6u);
    EXPECT_EQ(layer_->revealing(), 0);
}

// showAll 1 shows everything at once. useSpeed 1 under fast forward also shows everything.
// Otherwise a reveal starts at one character, with speedScaling equal to useSpeed.
TEST_F(TextAreaNativesTest, RevealShowsAllOrRevealsAtTheChosenSpeed) {
    struct Case {
        std::int32_t showAll;
        std::int32_t useSpeed;
        bool fastForward;
        bool allAtOnce;
    };
    const std::vector<Case> cases = {
        {1, 0, false, true},
        {0, 1, true, true},
        {0, 1, false, false},
        {0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showAll << c.useSpeed << c.fastForward);
        layer_->clearText();
        layer_->setAutoApply(0);
        layer_->appendText(u"abcdef");
        if (c.fastForward) execSpeed_.startForced();
        else execSpeed_.stop();
        call(kReveal, {i32(kArea), i32(c.showAll), i32(c.useSpeed)});
        if (c.allAtOnce) {
            EXPECT_EQ(layer_->shownCount(), 6u);
            EXPECT_EQ(layer_->revealing(), 0);
        } else {
            EXPECT_EQ(layer_->shownCount(), 1u);
            EXPECT_EQ(layer_->revealing(), 1);
            EXPECT_EQ(layer_->speedScaling(), c.useSpeed != 0);
        }
        // Stopping the timer keeps an unfinished reveal from carrying into the next case.
        layer_->stopTimer();
    }
}

// The second character appears at sample 14 and all four by sample 44, far sooner than the slowest
// level's factor would allow, so that factor is not applied.
TEST_F(TextAreaNativesTest, ARevealWithoutTheSpeedIgnoresThePlayersFactorDuringFastForward) {
    // The slowest level multiplies every wait by about 17.
    speed_->setLevel(0);
    execSpeed_.startForced();
    layer_->appendText(u"abcd");
    call(kReveal, {i32(kArea), i32(0), i32(0)});
    const std::vector<std::uint32_t> shown = shownPerMs(*layer_, 45);
    EXPECT_EQ(shown[13], 1u);
    EXPECT_EQ(shown[14], 2u);
    EXPECT_EQ(shown[44], 4u);
}

// Any non-zero suspend value sets autoApply to 0, and 0 or -1 sets it to 1. The pending position
// stays pending: its flags remain and getX is still 0.
TEST_F(TextAreaNativesTest, SuspendingApplyTogglesTheFlagAndAppliesNothing) {
    layer_->setPendingPosition(30, 40);
    for (const auto& [suspend, flag] : std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 0}, {0, 1}, {-1, 1}}) {
        call(kSuspendApply, {i32(kArea), i32(suspend)});
        EXPECT_EQ(layer_->autoApply(), flag) << suspend;
    }
    EXPECT_NE(layer_->getPendingFlags(), 0u);
    EXPECT_EQ(layer_->getX(), 0);
}

// For both a non-text id and a missing id, every native returns without fault and leaves layer_
// exactly as it was.
TEST_F(TextAreaNativesTest, AnIdOfNoTextAreaChangesNothing) {
    layer_->appendText(u"ab");
    const auto before = stateOf(*layer_);
    for (std::int64_t index = 0; index < kNativeCount; ++index) {
        for (const std::int32_t id : {kOtherType, 99}) {
            EXPECT_EQ(fault(index, argumentsOf(index, id)), "no fault") << index << " " << id;
            EXPECT_EQ(stateOf(*layer_), before) << index << " " << id;
        }
    }
}

// The background set first gives kRemoveBackground something it could remove. A short stack, or
// any single argument with the wrong tag, must fault with the state unchanged, so every check runs
// before any effect.
TEST_F(TextAreaNativesTest, AShortStackOrAnyWrongTagFaultsWithNothingChanged) {
    layer_->appendText(u"ab");
    call(kSetSingleBackground, {i32(kArea), i32(1), i32(kSingle), i32(-1)});
    const auto before = stateOf(*layer_);
    for (std::int64_t index = 0; index < kNativeCount; ++index) {
        SCOPED_TRACE(index);
        std::vector<Slot> arguments = argumentsOf(index, kArea);
        // Dropping the first argument leaves one slot too few.
        EXPECT_EQ(fault(index, std::vector<Slot>(arguments.begin() + 1, arguments.end())), "Short stack size.");
        EXPECT_EQ(stateOf(*layer_), before);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            std::vector<Slot> wrong = argumentsOf(index, kArea);
            // Everything but int32 becomes an int32; an int32 an int64.
            wrong[i] = wrong[i].tag == ystvm::kTagInt32 ? Slot::int64(1) : i32(0);
            EXPECT_EQ(fault(index, wrong), "Type mismatch.") << "argument " << i;
            EXPECT_EQ(stateOf(*layer_), before) << "argument " << i;
        }
    }
}

}  // namespace
}  // namespace velmarin::test
