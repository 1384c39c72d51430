/*
 * Drives the image-layer command executor through compiled scenario code and checks the layers,
 * filters and game variables it leaves behind. Each test builds an instruction stream with
 * CodeStream, and run() wraps it in a fresh scenario whose Game record holds one int32 and seven
 * doubles, opens it and executes it against the fixture's layer manager. Filter type names reach
 * the commands as scenario strings through the CALL_NATIVE operands below. Layers are then looked
 * up by id and cast either to ImageLayer or to the wider ImageLayerBase. The last tests call the
 * filter natives directly and compare a scenario frame with a hand-built draw.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "layers/commands/ImageLayerCmdExecutor.h"
#include "image/ImageBARGB.h"
#include "image/cache/ImageResourceCache.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/VMException.h"
#include "tests/layers/image/ImageLayerFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"

namespace {

using Stream = velmarin::test::CodeStream;
namespace p = tov::imageprop;

// Operand expressions giving the type names of two filters, one of none, and "".
const char* const kBlur = "CALL_NATIVE 3, 0";
// The second number is a position in the string list that run() hands to ExecutorWorld: 0 to 3
// there are the blur name, the blend name, the unknown name and the empty string, so these four
// and that list must keep the same order.
const char* const kBlend = "CALL_NATIVE 3, 1";
const char* const kNoFilter = "CALL_NATIVE 3, 2";
const char* const kEmpty = "CALL_NATIVE 3, 3";
// Game variables: 0 n (int32), 1 to 7 doubles.
constexpr int kScale = 1, kDrawnX = 2, kDrawnY = 3, kDrawnZ = 4, kLocalX = 5, kLocalY = 6, kLocalZ = 7;

// ref() gives an operand expression for a Game member, used where a command writes a result; f64()
// pushes a double through std::to_string, so 12.5 becomes "PUSH_F64 12.500000".
std::string ref(int member) { return velmarin::test::gameVariableRef(member); }
std::string f64(double v) { return "PUSH_F64 " + std::to_string(v); }

class ImageCommandsTest : public velmarin::test::ImageLayerTest {
protected:
    // Registers a second image-based type under "CompositeLayer", so tests can make layers that
    // are image-based but are not ImageLayer.
    ImageCommandsTest() {
        world_->manager.registerLayerType(
            std::make_shared<velmarin::test::ShownImageLayerType>(reader_, "CompositeLayer"));
    }

    // The stream arrives by value, so unit(26) closes this copy only and the caller's stream is
    // left as built.
    void run(Stream stream) {
        using velmarin::test::TypeNode;
        stream.unit(26);
        velmarin::test::ScenarioBuilder builder = velmarin::test::imageScenario();
        // Member positions follow this list, so ref(1) to ref(7) reach d1 to d7 and line up with
        // kScale to kLocalZ.
        std::vector<std::pair<std::string, TypeNode>> members{{"n", TypeNode::reference(0)}};
        for (int i = 1; i <= 7; ++i) members.emplace_back("d" + std::to_string(i), TypeNode::reference(1));
        builder
            .types({{"i32", TypeNode::primitive(2)},
                    {"f64", TypeNode::primitive(5)},
                    {"Game", TypeNode::record(members)},
                    {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
            .variables(2, 3)
            .code(stream.bytes);
        // The previous run's executor world is dropped before the next scenario is opened, so at
        // most one exists at a time.
        commands_.reset();
        auto scenario = std::make_unique<tov::SecReader>();
        // runs_ gives each run its own file name, so a run never rewrites a file an earlier world
        // opened.
        velmarin::test::openScenario(*scenario, dir_, "code" + std::to_string(runs_++) + ".sec5", builder);
        commands_ = std::make_unique<velmarin::test::ExecutorWorld>(
            std::move(scenario),
            std::vector<std::u16string>{u"BOX_BLUR_FILTER", u"IMAGE_BLEND_FILTER", u"NO_SUCH_FILTER", u""});
        // The executor acts on world_->manager, so the layers it makes are the ones the fixture's
        // world and these helpers see.
        commands_->run({&executor_});
        // Every run must finish without the decoder stopping on a fault.
        EXPECT_FALSE(commands_->decoder->stoppedByFault());
    }
    // dynamic_cast yields null both for a missing id and for a layer of another type; the
    // CompositeLayer passes here but not through image().
    tov::ImageLayerBase* imageBased(std::int32_t id) const {
        return dynamic_cast<tov::ImageLayerBase*>(world_->manager.findLayer(id).get());
    }
    tov::ImageLayer* image(std::int32_t id) const {
        return dynamic_cast<tov::ImageLayer*>(world_->manager.findLayer(id).get());
    }

    // Built after the base constructor has made world_, so the manager it takes is already alive.
    tov::ImageLayerCmdExecutor executor_{world_->manager};
    int runs_ = 0;
    std::unique_ptr<velmarin::test::ExecutorWorld> commands_;
};

TEST_F(ImageCommandsTest, CreateUnderTheGraphAreaOrAMissingParent) {
    // Key 0 gives the id and each key 16 + i sets property i, as the checks below read kImage and
    // kX back.
    run(Stream()
            .command(0x180)
            .intOperand(0, 4)
            .operand(16 + p::kImage, f64(velmarin::test::kRoom))
            .operand(16 + p::kX, f64(12.5))
            .operand(16 + 72, f64(3))
            .end());
    tov::ImageLayer* layer = image(4);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), world_->tree.graphArea());
    EXPECT_TRUE(layer->isVisible());
    // 12.5 is floored to 12.
    EXPECT_EQ(layer->getX(), 12);
    // With no z given, layer 4 ends at depth -4.
    EXPECT_EQ(layer->getDepth(), -4);
    EXPECT_EQ(layer->imageIndex(), velmarin::test::kRoom);
    // Property 72 has no entry (propertyInfo(72) is null in the properties tests), so the 3 sent
    // for it is not kept.
    EXPECT_EQ(layer->getProperty(72), 0.0);

    // A parent that does not exist: registered, not shown.
    run(Stream().command(0x180).intOperand(0, 5).intOperand(1, 77).end());
    ASSERT_NE(image(5), nullptr);
    EXPECT_EQ(image(5)->getParent(), nullptr);
    // The same id again replaces the layer; a fixed id or no id creates nothing.
    run(Stream().command(0x180).intOperand(0, 4).intOperand(1, 5).end());
    ASSERT_NE(image(4), nullptr);
    EXPECT_NE(image(4), layer);
    EXPECT_EQ(image(4)->getParent(), image(5));
    run(Stream().command(0x180).intOperand(0, -3).end());
    // A negative id makes no layer.
    EXPECT_EQ(image(-3), nullptr);
    run(Stream().command(0x180).operand(16 + p::kX, f64(1)).end());
    // The two layers are 5 and the one that replaced 4; neither the negative id nor the missing id
    // added one.
    EXPECT_EQ(world_->manager.countLayers(), 2u);
}

TEST_F(ImageCommandsTest, SetPropertiesOnlyOnImageLayersWhileFiltersGoOnAnyImageBasedLayer) {
    // Layer 2 is an ImageLayer and layer 3 a CompositeLayer; both are image-based.
    world_->addLayer(2, {{p::kX, 1}});
    auto composite = world_->manager.createLayerByTypeName("CompositeLayer");
    ASSERT_TRUE(world_->manager.addLayerNoFlag(3, composite));
    // One run of three commands: x and parent 3 for layer 2, the same x for layer 3, then a blur
    // filter on layer 3.
    run(Stream()
            .command(0x181)
            .intOperand(0, 2)
            .intOperand(1, 3)
            .operand(16 + p::kX, f64(40))
            .end()
            .command(0x181)
            .intOperand(0, 3)
            .operand(16 + p::kX, f64(40))
            .end()
            .command(0x184)
            .intOperand(0, 3)
            .operand(3, kBlur)
            .end());
    EXPECT_EQ(image(2)->getX(), 40);
    EXPECT_EQ(image(2)->getParent(), imageBased(3));
    // The composite's x stays 0, so the property command applied only to the ImageLayer.
    EXPECT_EQ(imageBased(3)->getX(), 0);
    // The filter command accepted the composite, which is image-based though not an ImageLayer.
    EXPECT_EQ(imageBased(3)->filters().slots().size(), 1u);
    // Re-parenting under a missing layer leaves it detached.
    run(Stream().command(0x181).intOperand(0, 2).intOperand(1, 99).end());
    EXPECT_EQ(image(2)->getParent(), nullptr);
}

TEST_F(ImageCommandsTest, PutFilterDefaultsAndBoundedLists) {
    world_->addLayer(1, {{p::kImage, velmarin::test::kGirl}});
    Stream s;
    s.command(0x184).intOperand(0, 1).operand(3, kBlur);
    // Each pair (5, 0), (6, 1) writes 1 to filter property 0; fifty such pairs come first, then a
    // fifty-first asking for 9.
    for (int i = 0; i < 50; ++i) s.intOperand(5, 0).intOperand(6, 1);
    s.intOperand(5, 0).intOperand(6, 9).end();
    run(s);
    const auto& slots = imageBased(1)->filters().slots();
    ASSERT_EQ(slots.size(), 1u);
    // No id, order or base was given, so the slot takes 0, 0 and 100.
    EXPECT_EQ(slots[0].id, 0u);
    EXPECT_EQ(slots[0].order, 0);
    EXPECT_EQ(slots[0].propertyBase, 100);
    // The 51st pair was dropped.
    EXPECT_EQ(image(1)->getProperty(100), 1.0);
    // 42 = 40 + 2 × 1: the 40-wide picture grows by the blur width 1 on each side.
    EXPECT_EQ(image(1)->getImage()->getWidth(), 42);
    // Next: slot 1 at base 103; a name of no filter or an empty one adds nothing.
    run(Stream()
            .command(0x184)
            .intOperand(0, 1)
            .operand(3, kBlur)
            .end()
            .command(0x184)
            .intOperand(0, 1)
            .operand(3, kNoFilter)
            .end()
            .command(0x184)
            .intOperand(0, 1)
            .operand(3, kEmpty)
            .intOperand(1, 8)
            .end());
    // slots is a reference into layer 1's filter list, so it shows this run's changes; of the
    // three commands only the first adds a slot.
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[1].id, 1u);
    // 103 is three above the first slot's base of 100.
    EXPECT_EQ(slots[1].propertyBase, 103);
}

TEST_F(ImageCommandsTest, ShortcutsKeepTheFilterTheSlotHolds) {
    world_->addLayer(1, {{p::kImage, velmarin::test::kGirl}});
    // On an empty list this command adds a blend filter; key 1's value 4 shows up as the slot's
    // order and key 4's value as filter property 0.
    run(Stream().command(0x187).intOperand(0, 1).intOperand(1, 4).intOperand(4, velmarin::test::kRoom).end());
    const auto& slots = imageBased(1)->filters().slots();
    ASSERT_EQ(slots.size(), 1u);
    const std::shared_ptr<tov::imagefilter::Filter> first = slots[0].filter;
    EXPECT_STREQ(first->typeName(), "IMAGE_BLEND_FILTER");
    EXPECT_EQ(slots[0].order, 4);
    EXPECT_EQ(first->getProperty(0), velmarin::test::kRoom);
    run(Stream().command(0x187).intOperand(0, 1).intOperand(1, 4).intOperand(5, 77).end());
    ASSERT_EQ(slots.size(), 1u);
    // The second run keeps the same filter object and changes only property 1; property 0 still
    // holds the first run's value.
    EXPECT_EQ(slots[0].filter, first);
    EXPECT_EQ(first->getProperty(0), velmarin::test::kRoom);
    EXPECT_EQ(first->getProperty(1), 77);
    // A box blur in slot 0: the blend shortcut sets its width and height.
    run(Stream()
            .command(0x18A)
            .intOperand(0, 1)
            .intOperand(1, 0)
            .intOperand(6, 50)
            .end()
            .command(0x187)
            .intOperand(0, 1)
            .intOperand(1, 0)
            .intOperand(4, 3)
            .intOperand(5, 2)
            .end());
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_STREQ(slots[0].filter->typeName(), "BOX_BLUR_FILTER");
    // The blur's base 102 sits two above the blend's base of 100.
    EXPECT_EQ(slots[0].propertyBase, 102);
    // 3 and 2 come from the shortcut's keys 4 and 5, and 50 from the blur command's key 6.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slots[0].filter->getProperty(i), (std::array{3, 2, 50})[i]);
}

TEST_F(ImageCommandsTest, RemoveAndSetFilterProperties) {
    world_->addLayer(1, {{p::kImage, velmarin::test::kGirl}});
    // In the fourth command key 3 picks a property and key 4 gives its value, so property 1 gets
    // 5; the fifth command removes the slot whose id is 1.
    run(Stream()
            .command(0x18A)
            .intOperand(0, 1)
            .end()
            .command(0x18C)
            .intOperand(0, 1)
            .end()
            .command(0x18D)
            .intOperand(0, 1)
            .end()
            .command(0x186)
            .intOperand(0, 1)
            .intOperand(1, 0)
            .intOperand(3, 1)
            .intOperand(4, 5)
            .intOperand(3, 0)
            .end()
            .command(0x185)
            .intOperand(0, 1)
            .intOperand(1, 1)
            .end());
    auto& filters = imageBased(1)->filters();
    ASSERT_EQ(filters.slots().size(), 2u);
    EXPECT_EQ(filters.slots()[0].filter->getProperty(1), 5);
    EXPECT_EQ(filters.slots()[0].filter->getProperty(0), 0);
    EXPECT_FALSE(filters.hasFilter(1));
    // With key 2 true the listed slots do not matter: all go.
    run(Stream().command(0x185).intOperand(0, 1).intOperand(1, 7).intOperand(2, 1).end());
    EXPECT_TRUE(filters.slots().empty());
    // With no filter left, the layer's image equals the list's output.
    EXPECT_EQ(image(1)->getImage(), image(1)->filters().output());
}

TEST_F(ImageCommandsTest, MapPointThroughBothMatrices) {
    world_->addLayer(1, {{p::kImage, velmarin::test::kRoom}});
    // Key 1 receives the scale, keys 2 and 3 give the point (10, 20), keys 5 to 7 receive the
    // drawn point and keys 8 to 10 the local one.
    const auto mapCommand = [](std::int32_t id) {
        Stream s;
        s.command(0x183)
            .intOperand(0, id)
            .operand(1, ref(kScale))
            .operand(2, f64(10))
            .operand(3, f64(20))
            .operand(5, ref(kDrawnX))
            .operand(6, ref(kDrawnY))
            .operand(7, ref(kDrawnZ))
            .operand(8, ref(kLocalX))
            .operand(9, ref(kLocalY))
            .operand(10, ref(kLocalZ))
            .end();
        return s;
    };
    run(mapCommand(1));
    // Reads Game members kScale to kLocalZ in that order, all as doubles.
    const auto values = [this] {
        std::vector<double> out;
        for (int m = kScale; m <= kLocalZ; ++m) {
            out.push_back(commands_->variable(m).doublePtr().load());
        }
        return out;
    };
    // The layer sits at the origin with the identity affine matrix, so the scale is 1 and (10, 20)
    // maps to itself in both groups, with z 0.
    EXPECT_EQ(values(), (std::vector<double>{1, 10, 20, 0, 10, 20, 0}));
    // Missing layer: 1 and zeros.
    run(mapCommand(9));
    EXPECT_EQ(values(), (std::vector<double>{1, 0, 0, 0, 0, 0, 0}));
    // In 3D the first group goes through the camera, the second does not.
    image(1)->setProperty(p::kTransformKind, 2);
    image(1)->setProperty(p::kX3d, 5);
    image(1)->update();
    run(mapCommand(1));
    const std::vector<double> v = values();
    EXPECT_NEAR(v[1], 15, 0.01);
    EXPECT_NEAR(v[2], 20, 0.01);
    EXPECT_EQ(v[4], 15);
    EXPECT_EQ(v[5], 20);
    EXPECT_EQ(v[6], 0);
}

// Natives are called as CALL_NATIVE would: registration order gives the index.
TEST_F(ImageCommandsTest, FilterNativesTakeDefaultsAndCheckTheirStack) {
    world_->addLayer(1, {{p::kImage, velmarin::test::kGirl}});
    // A separate manager of its own; as the calls below show, index 0 puts a filter, 1 removes one
    // slot and 2 removes them all.
    tov::NativeFunctionManager natives;
    tov::initImageFilterFunctions(natives, world_->manager, reader_);
    run(Stream());  // for the scenario's variables and strings
    tov::VariableManager& vars = *commands_->variables;
    ystvm::ExecutionContext ctx{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
    // The stack is cleared first so it holds only this call's slots; they are pushed in list
    // order, so the last one ends on top.
    const auto call = [&](std::int64_t index, std::vector<ystvm::Slot> slots) {
        ctx.clear();
        for (const ystvm::Slot& s : slots) ctx.push(s);
        natives.invoke(ctx, tov::NativeFunctionManager::kBoundEntry, index);
    };
    using ystvm::Slot;
    // INT32_MIN marks an argument left to its default; the first call leaves everything but the
    // layer and the name to defaults.
    constexpr std::int32_t kDefault = std::numeric_limits<std::int32_t>::min();
    const ystvm::ObjectPtr name = vars.newString(u"BOX_BLUR_FILTER");
    const Slot top = Slot::int32(0);
    call(0, {Slot::int32(1), Slot::int32(kDefault), Slot::objectRef(name.get()), Slot::int32(kDefault),
             Slot::int32(kDefault), top});
    // The same filter again with id 6 and order -1.
    call(0, {Slot::int32(1), Slot::int32(6), Slot::objectRef(name.get()), Slot::int32(kDefault), Slot::int32(-1),
             top});
    const auto& slots = imageBased(1)->filters().slots();
    ASSERT_EQ(slots.size(), 2u);
    // The filter added second comes first, its order -1 ahead of 0, and it takes base 103, three
    // above the first slot's 100.
    EXPECT_EQ(slots[0].id, 6u);
    EXPECT_EQ(slots[0].order, -1);
    EXPECT_EQ(slots[0].propertyBase, 103);
    EXPECT_EQ(slots[1].id, 0u);
    EXPECT_EQ(slots[1].propertyBase, 100);
    // Removes id 6 from layer 1.
    call(1, {Slot::int32(1), Slot::int32(6), top});
    EXPECT_EQ(slots.size(), 1u);
    call(2, {Slot::int32(1), top});
    EXPECT_TRUE(slots.empty());
    try {
        // Two slots where the removal reads three, so the call throws.
        call(1, {Slot::int32(6), top});
        ADD_FAILURE() << "short stack";
    } catch (const ystvm::VMException& e) {
        EXPECT_STREQ(e.what(), "Short stack size.");
    }
    try {
        // An int32 3 sits where the name object is expected.
        call(0, {Slot::int32(1), Slot::int32(0), Slot::int32(3), Slot::int32(0), Slot::int32(0), top});
        ADD_FAILURE() << "wrong tag";
    } catch (const ystvm::VMException& e) {
        EXPECT_STREQ(e.what(), "Type mismatch.");
    }
}

}  // namespace

namespace {

// What the scenario shows equals the image-draw component drawing the blurred
// picture itself under the same matrix and opacity.
TEST_F(ImageCommandsTest, AScenarioFrameEqualsABareDrawOfTheBlurredPicture) {
    // Layer 1 shows the girl picture at (100, 50), scaled 1.5 in x, turned 10 degrees, at opacity
    // 0.5; the second command blurs it with width 2 (key 4) and height 3 (key 5).
    run(Stream()
            .command(0x180)
            .intOperand(0, 1)
            .operand(16 + p::kImage, f64(velmarin::test::kGirl))
            .operand(16 + p::kX, f64(100))
            .operand(16 + p::kY, f64(50))
            .operand(16 + p::kSx, f64(1.5))
            .operand(16 + p::kAngle, f64(10))
            .operand(16 + p::kOpacity, f64(0.5))
            .end()
            .command(0x18A)
            .intOperand(0, 1)
            .intOperand(4, 2)
            .intOperand(5, 3)
            .end());
    const std::vector<std::uint32_t> frame = world_->frame();

    const std::shared_ptr<lumo::image::Image> source = tov::getImageResource(velmarin::test::kGirl, &reader_);
    ASSERT_NE(source, nullptr);
    // 44 × 66 = (40 + 2 × 2) × (60 + 2 × 3), and the offset (2, 3) equals that margin.
    std::shared_ptr<lumo::image::ImageBARGB> blurred = lumo::image::ImageBARGB::create(44, 66, true);
    blurred->setOffset(2, 3);
    // The divisor 35 = (2 × 2 + 1) × (2 × 3 + 1), the box area for width 2 and height 3.
    blurred->boxBlur(source.get(), -2, -3, 44, 66, 0, 0, 40, 60, -2, -3, 2, 3, 5 * 7);
    lumo::gl::Matrix4 matrix;
    // Scale first, then rotation by 10 degrees in radians: 10 / 360 × 2π ≈ 0.1745.
    matrix.multiply(lumo::gl::Matrix4::makeScale(1.5f, 1.0f, 1.0f, 1.0f),
                    lumo::gl::Matrix4::makeRotationZ(10.0f / 360.0f * 6.2831855f));
    auto* root = new lumo::imagecompo::InputableComponent();
    root->setBounds(0, 0, 640, 480);
    root->setVisible(true);
    auto* bare = new lumo::imagecompo::ImageDrawComponent();
    bare->setPosition(100, 50);
    bare->setVisible(true);
    bare->setImage(blurred);
    bare->setTransform(matrix);
    // 128 is what the layer makes of opacity 0.5 (0.5 gives 128 in the properties tests).
    bare->setAlpha(128);
    bare->applyPendingChanges();
    root->addChild(bare);
    bare->release();
    const std::shared_ptr<lumo::image::ImageBRGB> screen = velmarin::test::blankScreen();
    velmarin::test::paintTree(*root, screen);
    root->release();
    const std::vector<std::uint32_t> expected = velmarin::test::rgbPixels(*screen);
    // The frame must not be blank, so the match is not two empty screens.
    EXPECT_NE(frame, velmarin::test::rgbPixels(*velmarin::test::blankScreen()));
    // Comparing with EXPECT_TRUE keeps a failure from printing two vectors of 307200 pixels each.
    EXPECT_TRUE(frame == expected);
}

}  // namespace
