// The layer registry: lookups both ways, the type registry, removal by id,
// range and type, delete listeners, parents and the key focus.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "layers/manager/ManagedGlobalLayer.h"
#include "tests/layers/LayerManagerFixture.h"

namespace velmarin::test {
namespace {

using tov::LayerManager;

// Records every layer it is told of, with what the manager showed then.
class RecordingListener : public tov::ManagedLayerDeleteListener {
public:
    // Keeps a reference to the manager so each notice can check the manager's state at the moment
    // it arrives.
    explicit RecordingListener(LayerManager& manager) : manager_(manager) {}

    // Records whether findLayer(id) still returns this layer and whether the focus is held, then
    // runs the then hook. The hook may call back into the manager while the removal is under way.
    void onLayerDeleted(int id, tov::ManagedLayer* layer) override {
        calls.push_back({id, layer, manager_.findLayer(id).get() == layer, manager_.hasFocus()});
        if (then) then(id);
    }

    // One notice as it was received: stillRegistered and focusHeld are taken during the callback,
    // not after the removal.
    struct Call {
        int id;
        tov::ManagedLayer* layer;
        bool stillRegistered;
        bool focusHeld;
    };
    std::vector<Call> calls;
    // An optional hook run after each notice; tests use it to log the order of notices or to
    // remove more layers from inside the callback.
    std::function<void(int)> then;

private:
    LayerManager& manager_;
};

// The three fixed layers -1, -2 and -3 can be looked up by id, component and type name, but
// countLayers leaves them out. Ids of one type come back ascending, as {-3, -1} shows, and a null
// type name matches nothing.
TEST_F(LayerManagerTest, FixedLayersAreFoundButNotCounted) {
    EXPECT_EQ(manager.countLayers(), 0u);
    EXPECT_EQ(manager.findComponent(LayerManager::kScreenAreaId), tree.screenArea());
    EXPECT_EQ(manager.findComponent(LayerManager::kGraphAreaId), tree.graphArea());
    EXPECT_EQ(manager.findIdByComponent(tree.graphArea()), LayerManager::kGraphAreaId);
    EXPECT_EQ(manager.findLayerIdsByTypeName("TextAreaLayer"), std::vector<std::int32_t>{-2});
    EXPECT_EQ(manager.findLayerIdsByTypeName("ManagedGlobalLayer"), (std::vector<std::int32_t>{-3, -1}));
    EXPECT_TRUE(manager.findLayerIdsByTypeName(nullptr).empty());
    EXPECT_EQ(manager.findAnimationTarget(LayerManager::kScreenAreaId), nullptr);
}

TEST_F(LayerManagerTest, LookupsGoBothWaysUntilTheLayerIsRemoved) {
    const auto layer = addFake(7);
    EXPECT_EQ(manager.countLayers(), 1u);
    EXPECT_EQ(manager.findLayer(7), layer);
    EXPECT_EQ(manager.findComponent(7), layer->component());
    EXPECT_EQ(manager.findAnimationTarget(7), layer.get());
    EXPECT_EQ(manager.findIdByLayer(layer.get()), 7);
    EXPECT_EQ(manager.findIdByComponent(layer->component()), 7);
    EXPECT_EQ(manager.findIdByAnimationTarget(layer.get()), 7);

    manager.removeLayer(7);
    EXPECT_EQ(manager.findLayer(7), nullptr);
    EXPECT_EQ(manager.findComponent(7), nullptr);
    EXPECT_EQ(manager.findAnimationTarget(7), nullptr);
    EXPECT_FALSE(manager.findIdByLayer(layer.get()));
    EXPECT_FALSE(manager.findIdByComponent(layer->component()));
    EXPECT_FALSE(manager.findIdByAnimationTarget(layer.get()));
    // Only the test's own copy is left, so removal releases the manager's shared reference.
    EXPECT_EQ(layer.use_count(), 1) << "the manager let go of its share";
    EXPECT_EQ(manager.findLayer(8), nullptr);
    // Removing an id that was never added does nothing.
    manager.removeLayer(8);
}

// A layer with no component is registered forward only. A null component or target finds no id, so
// a null never maps to layer 3.
TEST_F(LayerManagerTest, ALayerWithoutComponentOrTargetHasNoReverseEntries) {
    const auto layer = std::make_shared<tov::ManagedGlobalLayer>(nullptr);
    ASSERT_TRUE(manager.addLayerNoFlag(3, layer));
    EXPECT_EQ(manager.findIdByLayer(layer.get()), 3);
    EXPECT_FALSE(manager.findIdByComponent(nullptr));
    EXPECT_FALSE(manager.findIdByAnimationTarget(nullptr));
    EXPECT_EQ(manager.findComponent(3), nullptr);
}

// A taken id, a null layer and a fixed id are all refused, and none of them displaces what is
// already there.
TEST_F(LayerManagerTest, AddingRefusesNullAndTakenIdsAndKeepsTheFirstLayer) {
    const auto first = addFake(4);
    EXPECT_FALSE(manager.addLayerNoFlag(4, std::make_shared<FakeLayer>("FakeLayer")));
    EXPECT_FALSE(manager.addLayerNoFlag(5, nullptr));
    EXPECT_FALSE(manager.addLayerNoFlag(LayerManager::kGraphAreaId, std::make_shared<FakeLayer>("FakeLayer")))
        << "a layer added under a fixed id";
    EXPECT_EQ(manager.findLayer(4), first);
    EXPECT_EQ(manager.findComponent(LayerManager::kGraphAreaId), tree.graphArea());
    EXPECT_EQ(manager.countLayers(), 1u);
}

// A null type is ignored, and registering a second type under the same name still leaves the name
// usable. A layer made by type name is not registered, and an unknown or empty name yields null.
TEST_F(LayerManagerTest, TypesAreRegisteredOnceAndCreateUnregisteredLayers) {
    manager.registerLayerType(nullptr);
    manager.registerLayerType(std::make_shared<FakeLayerType>("OtherLayer"));
    auto second = std::make_shared<FakeLayerType>("OtherLayer");
    manager.registerLayerType(second);
    const auto layer = manager.createLayerByTypeName("OtherLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->typeName(), "OtherLayer");
    EXPECT_FALSE(manager.findIdByLayer(layer.get())) << "created, not registered";
    EXPECT_EQ(manager.createLayerByTypeName("NoSuchLayer"), nullptr);
    EXPECT_EQ(manager.createLayerByTypeName(""), nullptr);
}

// One way of removing layers and the ids expected to remain, fixed ids included.
struct RemovalCase {
    const char* what;
    std::function<void(LayerManager&)> remove;
    std::vector<std::int32_t> left;  // every id still registered, ascending
};

// Each case starts from FakeLayer at 0, 3 and 9, OtherLayer at -5 and 5, and the fixed -3, -2 and
// -1. For example, range 5 to 3 is backwards and removes nothing. Range -3 to 0 removes only 0,
// because fixed ids inside a range are passed over.
TEST_F(LayerManagerTest, RemovalByIdRangeAndType) {
    const std::vector<RemovalCase> cases = {
        {"range 5 to 3", [](LayerManager& m) { m.removeLayersInRange(5, 3); }, {-5, -3, -2, -1, 0, 3, 5, 9}},
        {"range -3 to 0", [](LayerManager& m) { m.removeLayersInRange(-3, 0); }, {-5, -3, -2, -1, 3, 5, 9}},
        {"range 3 to 5", [](LayerManager& m) { m.removeLayersInRange(3, 5); }, {-5, -3, -2, -1, 0, 9}},
        {"whole range of one type",
         [](LayerManager& m) { m.removeLayersInRange(INT_MIN, INT_MAX, "OtherLayer"); },
         {-3, -2, -1, 0, 3, 9}},
        {"whole range", [](LayerManager& m) { m.removeLayersInRange(INT_MIN, INT_MAX); }, {-3, -2, -1}},
        {"all of one type", [](LayerManager& m) { m.removeAllLayers("FakeLayer"); }, {-5, -3, -2, -1, 5}},
        {"all", [](LayerManager& m) { m.removeAllLayers(); }, {-3, -2, -1}},
        {"fixed ids", [](LayerManager& m) { for (int id = -3; id <= -1; ++id) m.removeLayer(id); },
         {-5, -3, -2, -1, 0, 3, 5, 9}},
        {"fixed type", [](LayerManager& m) { m.removeAllLayers("TextAreaLayer"); }, {-5, -3, -2, -1, 0, 3, 5, 9}},
        {"id of another type", [](LayerManager& m) { m.removeLayer(3, "OtherLayer"); }, {-5, -3, -2, -1, 0, 3, 5, 9}},
        {"id of its type", [](LayerManager& m) { m.removeLayer(5, "OtherLayer"); }, {-5, -3, -2, -1, 0, 3, 9}},
        {"reset", [](LayerManager& m) { EXPECT_TRUE(m.reset()); }, {-3, -2, -1}},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.what);
        LayerManager m;
        FixedLayerTree fixed(m);
        // A fresh manager for each case, so no case sees another's removals.
        for (std::int32_t id : {0, 3, 9}) m.addLayerNoFlag(id, std::make_shared<FakeLayer>("FakeLayer"));
        for (std::int32_t id : {-5, 5}) m.addLayerNoFlag(id, std::make_shared<FakeLayer>("OtherLayer"));
        c.remove(m);
        std::vector<std::int32_t> left;
        // Listing every type in use, the two fixed types included, recovers every registered id.
        for (const char* type : {"FakeLayer", "OtherLayer", "TextAreaLayer", "ManagedGlobalLayer"}) {
            for (std::int32_t id : m.findLayerIdsByTypeName(type)) left.push_back(id);
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        // countLayers leaves out the three fixed layers, so it is three less than the ids
        // collected.
        EXPECT_EQ(m.countLayers(), left.size() - 3);
    }
}

// Both endpoints are INT_MIN and INT_MAX, yet each registered layer has its type asked exactly
// once. The removal walks the registered entries rather than every integer in the range.
TEST_F(LayerManagerTest, TheWholeIntegerRangeVisitsOnlyTheRegisteredEntries) {
    const std::vector<std::shared_ptr<FakeLayer>> layers = {addFake(INT_MIN), addFake(0), addFake(INT_MAX)};
    const auto textArea = std::dynamic_pointer_cast<FakeLayer>(manager.findLayer(LayerManager::kTextAreaId));
    manager.removeLayersInRange(INT_MIN, INT_MAX, "FakeLayer");
    EXPECT_EQ(manager.countLayers(), 0u);
    for (const auto& layer : layers) EXPECT_EQ(layer->typeNameCalls(), 1);
    EXPECT_EQ(textArea->typeNameCalls(), 0) << "a fixed layer is passed over before its type is asked";
}

TEST_F(LayerManagerTest, DeleteListenersHearEachLayerOnceInOrderWhileItIsRegistered) {
    RecordingListener first(manager), second(manager);
    manager.addDeleteListener(&first);
    manager.addDeleteListener(&second);
    // Adding first again does not add it twice: it still hears each layer only once.
    manager.addDeleteListener(&first);
    const auto a = addFake(1), b = addFake(2);
    std::vector<int> order;
    first.then = [&](int id) { order.push_back(id * 10 + 1); };
    second.then = [&](int id) { order.push_back(id * 10 + 2); };
    manager.removeAllLayers();
    // For each layer in id order, the listeners are called in the order they were added: 11 and 12
    // for layer 1, then 21 and 22 for layer 2.
    EXPECT_EQ(order, (std::vector<int>{11, 12, 21, 22}));
    ASSERT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(first.calls[0].layer, a.get());
    EXPECT_EQ(first.calls[1].layer, b.get());
    EXPECT_TRUE(first.calls[0].stillRegistered);
    EXPECT_TRUE(second.calls[1].stillRegistered);
}

TEST_F(LayerManagerTest, ADestroyedListenerIsNeverCalled) {
    RecordingListener survivor(manager);
    auto doomed = std::make_unique<RecordingListener>(manager);
    manager.addDeleteListener(doomed.get());
    manager.addDeleteListener(&survivor);
    addFake(1);
    // Destroying a listener takes it off the manager's list, so the removal below reaches only
    // survivor.
    doomed.reset();
    manager.removeLayer(1);
    EXPECT_EQ(survivor.calls.size(), 1u);
}

TEST_F(LayerManagerTest, AManagerMayDieBeforeItsListeners) {
    RecordingListener listener(manager);
    {
        LayerManager shortLived;
        shortLived.addDeleteListener(&listener);
        shortLived.addLayerNoFlag(1, std::make_shared<FakeLayer>("FakeLayer"));
    }
    manager.addDeleteListener(&listener);
    addFake(2);
    manager.removeLayer(2);
    ASSERT_EQ(listener.calls.size(), 1u) << "the dead manager erased nothing on its way";
    EXPECT_EQ(listener.calls[0].id, 2);
}

TEST_F(LayerManagerTest, AListenerThatRemovesLayersItselfLeavesEachLayerToldOnce) {
    RecordingListener listener(manager);
    manager.addDeleteListener(&listener);
    addFake(1);
    addFake(2);
    addFake(3);
    // Re-entrant removal: removing the layer that is being erased gives no second notice. At 1 the
    // hook removes 3, so 3 is told next; at 3, removeAllLayers reaches only 2. That gives told {1,
    // 3, 2} with no repeats.
    listener.then = [&](int id) {
        manager.removeLayer(id);  // the layer being erased
        if (id == 1) manager.removeLayer(3);
        if (id == 3) manager.removeAllLayers();
    };
    manager.removeAllLayers();
    std::vector<int> told;
    for (const auto& call : listener.calls) told.push_back(call.id);
    EXPECT_EQ(told, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(manager.countLayers(), 0u);
}

// The focus is dropped before any listener runs: the manager reports no focus and the component
// has lost it inside the callback. Afterwards focusId reads 0.
TEST_F(LayerManagerTest, RemovingTheFocusLayerReleasesTheFocusBeforeTheListenersRun) {
    RecordingListener listener(manager);
    manager.addDeleteListener(&listener);
    const auto layer = addFake(4);
    bool componentFocusedWhenTold = true;
    listener.then = [&](int) { componentFocusedWhenTold = layer->component()->hasFocus(); };
    manager.setFocus(4);
    ASSERT_TRUE(manager.hasFocus());
    EXPECT_EQ(manager.focusId(), 4);
    EXPECT_TRUE(layer->component()->hasFocus());
    manager.removeLayer(4);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_FALSE(listener.calls[0].focusHeld);
    EXPECT_FALSE(componentFocusedWhenTold);
    EXPECT_FALSE(manager.hasFocus());
    EXPECT_EQ(manager.focusId(), 0);
}

// setFocus first releases any earlier focus. It then gives focus only to a layer whose component
// takes input, so a componentless layer or a missing id leaves no focus at all. reset also clears
// the focus.
TEST_F(LayerManagerTest, FocusGoesOnlyToLayersWhoseComponentTakesInput) {
    const auto four = addFake(4);
    manager.setFocus(4);
    ASSERT_TRUE(manager.hasFocus());
    manager.addLayerNoFlag(6, std::make_shared<tov::ManagedGlobalLayer>(nullptr));
    manager.setFocus(6);
    EXPECT_FALSE(manager.hasFocus()) << "the earlier focus is released first";
    EXPECT_FALSE(four->component()->hasFocus());
    manager.setFocus(99);
    EXPECT_FALSE(manager.hasFocus());
    manager.setFocus(4);
    manager.reset();
    EXPECT_FALSE(manager.hasFocus());
}

// A null component cannot be attached. A successful attach moves the child from the graph area
// under layer 1.
TEST_F(LayerManagerTest, AttachingMovesAComponentUnderTheParentLayer) {
    const auto parent = addFake(1);
    const auto child = addFake(2);
    EXPECT_FALSE(manager.attachToParentLayer(nullptr, 1));
    EXPECT_TRUE(manager.attachToParentLayer(child->component(), 1));
    EXPECT_EQ(child->component()->getParent(), parent->component());
    EXPECT_FALSE(tree.graphArea()->hasChild(child->component()));
    // A failed attach to a missing layer still detaches the child instead of leaving it under
    // layer 1. Its reference count of 1 shows that neither attach left an extra reference behind.
    EXPECT_FALSE(manager.attachToParentLayer(child->component(), 42));
    EXPECT_EQ(child->component()->getParent(), nullptr) << "left detached";
    EXPECT_EQ(child->component()->getRefCount(), 1);
}

// Removing a parent detaches its child layer's component but keeps the child registered.
TEST_F(LayerManagerTest, ErasingAParentLeavesItsChildLayersRegistered) {
    addFake(1);
    const auto child = addFake(2, 1);
    manager.removeLayer(1);
    EXPECT_EQ(manager.findLayer(2), child);
    EXPECT_EQ(child->component()->getParent(), nullptr);
}

}  // namespace
}  // namespace velmarin::test
