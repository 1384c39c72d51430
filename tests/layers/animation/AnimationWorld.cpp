/*
 * Builds the world the animation tests run in. It writes three bitmaps and a scenario with image
 * resources and game-variable types into a temporary directory, then opens the scenario. Natives 1
 * to 4 are registered to push the objects in `pushed`, and the decoder is wired to the
 * controller's command executor. Helpers build VM arrays, define animations, load saved records,
 * and step the fake clock to each due time of the animation manager, delivering queued messages
 * and letting the decoder continue.
 */
#include "tests/layers/animation/AnimationWorld.h"

#include <fstream>

#include "platform/text/Utf8.h"
#include "scenario/file/SecOption.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RefTarget.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"

namespace animtest {
namespace {

using velmarin::test::ResourceDesc;
using velmarin::test::TypeNode;

// Makes a fixed-length array type of the given primitive kind, sized to the values. Each element
// is written through a target on the array that is narrowed to element i; the store callback picks
// the typed pointer.
template <class T>
ystvm::ObjectPtr arrayOf(std::int32_t kind, const std::vector<T>& values, void (*store)(const ystvm::RefTarget&, T)) {
    auto type = ystvm::makeArrayType(std::make_shared<ystvm::PrimitiveType>(kind),
                                     static_cast<std::uint32_t>(values.size()));
    ystvm::ObjectPtr array = ystvm::Object::create(type);
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        // A new target is made on every pass, because selectArrayElement narrows the target it is
        // called on.
        ystvm::RefTarget element{array.get(), 0, array->type().get()};
        element.selectArrayElement(i);
        store(element, values[i]);
    }
    return array;
}

std::unique_ptr<tov::SecReader> openScenario(const velmarin::test::TempDir& dir, const Bytes& code, bool shifted) {
    velmarin::test::SgfWriter sgf;
    // Three 2x2 bitmaps with greys 1, 2 and 3 become archive entries 0 to 2.
    for (std::uint8_t grey = 1; grey <= 3; ++grey)
        sgf.add(velmarin::test::makeSgfBitmap(2, 2, 2, 1, {grey, grey, grey, grey}));
    const Bytes bytes = sgf.build();
    std::ofstream(dir.file("pics.sgf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    std::vector<ResourceDesc> resources;
    // The two extra resources come first, which moves every picture's resource index up by 2.
    for (int i = 0; shifted && i < 2; ++i)
        resources.push_back({"extra" + std::to_string(i), "image", "file-sgf",
                             P{{"path", std::string("pics.sgf")}, {"arc-index", 0}}});
    // The pictures cycle through the three bitmaps by i % 3; for example, pic4 uses entry 1.
    for (int i = 0; i <= 12; ++i)
        resources.push_back({"pic" + std::to_string(i), "image", "file-sgf",
                             P{{"path", std::string("pics.sgf")}, {"arc-index", i % 3}}});
    // Types are referred to by position: 0 is i32, 1 is f64, 2 is quad (four f64), 3 is pair (two
    // f64). Game's members q, pair and n use 2, 3 and 0.
    velmarin::test::ScenarioBuilder()
        .codePages(65001, 932, 1200)
        .resources(resources)
        .types({{"i32", TypeNode::primitive(2)},
                {"f64", TypeNode::primitive(5)},
                {"quad", TypeNode::array(TypeNode::reference(1), 4)},
                {"pair", TypeNode::array(TypeNode::reference(1), 2)},
                {"Game", TypeNode::record({{"q", TypeNode::reference(2)},
                                           {"pair", TypeNode::reference(3)},
                                           {"n", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"x", TypeNode::reference(0)}})}})
        .variables(4, 5)
        .code(code)
        .writeTo(dir.file("game.sec5"));
    auto reader = std::make_unique<tov::SecReader>();
    // EXPECT rather than ASSERT, so a failed open is recorded as a failure but the reader is still
    // returned.
    EXPECT_TRUE(reader->open(lumo::text::utf8ToUtf16(dir.file("game.sec5"))));
    return reader;
}

}  // namespace

ystvm::ObjectPtr doubleArray(const std::vector<double>& values) {
    return arrayOf<double>(ystvm::kKindDouble, values, [](const ystvm::RefTarget& e, double v) { e.doublePtr().store(v); });
}

ystvm::ObjectPtr int32Array(const std::vector<std::int32_t>& values) {
    return arrayOf<std::int32_t>(ystvm::kKindInt32, values,
                                 [](const ystvm::RefTarget& e, std::int32_t v) { e.int32Ptr().store(v); });
}

// Raw pointers are gathered first because arrayOf stores values of the element type T. A null
// element is passed through as a null pointer.
ystvm::ObjectPtr objectArray(const std::vector<ystvm::ObjectPtr>& elements) {
    std::vector<ystvm::Object*> raw;
    for (const auto& e : elements) raw.push_back(e.get());
    return arrayOf<ystvm::Object*>(ystvm::kKindObjectRef, raw,
                                   [](const ystvm::RefTarget& e, ystvm::Object* v) { e.objectPtr().store(v); });
}

// reader is built from dir, and the controller, variables and decoder use *reader. The members
// must therefore stay declared in this order.
AnimationWorld::AnimationWorld(const Bytes& code, bool shifted) : reader(openScenario(dir, code, shifted)) {
    auto imports = std::make_shared<tov::SecOptionTuple>();
    for (std::uint32_t i = 0; i < pushed.size(); ++i) {
        // Each native i + 1 reads pushed[i] when it is called, so tests may fill pushed after the
        // world is constructed.
        natives.registerFunction(i + 1, 0, 0, {}, [this, i](ystvm::ExecutionContext& ctx) {
            ctx.pushObject(pushed[i].get());
        });
        // The import table lists the same native keys, so bindImportFunctions can bind the
        // scenario's calls to these functions.
        imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(tov::makeNativeKey(i + 1, 0, 0, {})));
    }
    EXPECT_TRUE(natives.bindImportFunctions(imports));
    decoder.addExecutor(&executor);
}

// Removing the animations first and then draining the queue delivers any messages posted by the
// removal while the world still exists.
AnimationWorld::~AnimationWorld() {
    controller.removeAllAnimations();
    while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
    }
}

// The layer is attached under the graph area before it is registered under its id. A refused id is
// recorded as a test failure.
std::shared_ptr<FakeLayer> AnimationWorld::addLayer(std::int32_t id) {
    auto layer = std::make_shared<FakeLayer>("FakeLayer");
    layers.attachToParentLayer(layer->component(), tov::LayerManager::kGraphAreaId);
    EXPECT_TRUE(layers.addLayerNoFlag(id, layer));
    return layer;
}

void AnimationWorld::define(std::int32_t id, std::int32_t layerId, std::int32_t channel, std::vector<double> values,
                            std::int64_t duration, bool hold) {
    tov::LayerAnimationRequest request;
    request.layerId = layerId;
    request.holdResources = hold;
    request.params.channel = channel;
    request.params.duration = duration;
    request.params.keyValues = std::move(values);
    controller.startAnimation(id, request);
}

bool AnimationWorld::load(const Bytes& record) {
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    return controller.load(in);
}

void AnimationWorld::drain() { velmarin::test::drainDecoder(decoder, *timer); }

void AnimationWorld::run() {
    decoder.start();
    drain();
}

// A target at the game-variable object, narrowed to member kQuad, kPair or kN.
ystvm::RefTarget AnimationWorld::member(int index) const {
    ystvm::RefTarget target{vars.gameVariables().get(), 0, vars.gameVariables()->type().get()};
    target.selectRecordMember(static_cast<std::uint32_t>(index));
    return target;
}

// Sets the clock exactly to the manager's next due time, runs the timers due then, delivers the
// queued messages and lets the decoder continue. The ASSERT returns early when nothing is
// scheduled.
void AnimationTest::tick(AnimationWorld& world) {
    auto& manager = world.controller.animationManager();
    ASSERT_TRUE(manager.isScheduled());
    clock.set(static_cast<std::uint64_t>(manager.due()));
    timers()->runDueTasks(now());
    drainMessages();
    world.drain();
}

// Stops at the deadline or when nothing is scheduled. The last tick can pass the deadline, because
// each tick jumps to the next due time.
void AnimationTest::ticksFor(AnimationWorld& world, std::int64_t ns) {
    const std::int64_t end = now() + ns;
    while (now() < end && world.controller.animationManager().isScheduled()) tick(world);
}

// Runs only the timers now due; the message queue and the decoder are left as they are.
void AnimationTest::jumpClock(std::int64_t ns) {
    clock.advanceNs(static_cast<std::uint64_t>(ns));
    timers()->runDueTasks(now());
}

}  // namespace animtest
