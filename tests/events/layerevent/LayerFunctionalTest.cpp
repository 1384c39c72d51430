// "LayerMouse", "LayerKey" and "LayerCmdKey" functional handlers: the calls
// into the scenario's dispatch functions with their arguments in order, the
// handled mark, a fault of the scenario's code contained in the delivery of
// the input, handlers left behind by their layers, the saved bodies, damaged
// records, the natives and dispatchLayerMouseEvent.

#include <gtest/gtest.h>

#include <random>

#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/functional/LayerKeyFunctionalEventHandler.h"
#include "events/functional/LayerMouseFunctionalEventHandler.h"
#include "events/layerevent/LayerMouseKind.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/vm/VMException.h"
#include "tests/events/layerevent/LayerEventWorld.h"
#include "tests/scenario/VmTypeFixtures.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/VmAssembler.h"

namespace velmarin::test {
namespace {

using lumo::imagecompo::RoutedMouseEventArgs;

// Key codes handed unchanged to root.key and to the key handlers' key filters, so a handler's code
// must equal the code given here.
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kSpace = 32;

// Builds the text that copies one argument into a game variable. The variable's reference is
// pushed, PICK copies the slot depth places down onto the top, and STORE_I32 writes it through the
// reference. The depth is counted with the reference on top, so the six mouse arguments lie at 7
// down to 2, the first at 7.
std::string storeArgument(int member, int depth) {
    return gameVariableRef(member) + "\nPICK " + std::to_string(depth) + "\nSTORE_I32\n";
}
// Adds value to m. The reference is pushed twice because LOAD_I32 consumes one to read the old
// value and STORE_I32 takes the other as its target. A mouse call adds 1 and a key call adds 10,
// so m counts calls of both kinds at once.
std::string addToM(int value) {
    return gameVariableRef(kVarM) + "\n" + gameVariableRef(kVarM) + "\nLOAD_I32\nPUSH_I32 " + std::to_string(value) +
           "\nADD_I32\nSTORE_I32\n";
}

// 0: "__std_stop_exec"; a mouse dispatch that writes layer, kind, x, y,
// wheel and flags into p0 to p5 and adds 1 to m; a key dispatch that writes
// layer, key, released, repeat and modifiers into p0 to p4 and adds 10; a
// function that faults at once.
struct ScenarioCode {
    // Offset 0 is a lone HALT, which additionsFor exports as "__std_stop_exec". Every later
    // function is appended behind it and is known by the offset where its code starts.
    ScenarioCode() {
        bytes = assembleVm("HALT");
        // Under the pushed reference: the return position at 1, the last argument at 2.
        mouse = append(storeArgument(kVarP0, 7) + storeArgument(kVarP0 + 1, 6) + storeArgument(kVarP0 + 2, 5) +
                       storeArgument(kVarP0 + 3, 4) + storeArgument(kVarP0 + 4, 3) + storeArgument(kVarP0 + 5, 2) +
                       addToM(1) + "RETURN");
        // Five key arguments instead of six, so the first lies one slot shallower, at 6.
        key = append(storeArgument(kVarP0, 6) + storeArgument(kVarP0 + 1, 5) + storeArgument(kVarP0 + 2, 4) +
                     storeArgument(kVarP0 + 3, 3) + storeArgument(kVarP0 + 4, 2) + addToM(10) + "RETURN");
        // The faulting function is the single byte pushed next, so its offset is the size before
        // that push.
        faulty = static_cast<std::int32_t>(bytes.size());
        bytes.push_back(0);  // no instruction
    }
    // Returns the byte offset at which the assembled body begins; these offsets are the entry
    // points that EXPORT_FUNS maps names to.
    std::int32_t append(const std::string& source) {
        const auto at = static_cast<std::int32_t>(bytes.size());
        const std::vector<std::uint8_t> body = assembleVm(source);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return at;
    }
    std::vector<std::uint8_t> bytes;
    // Entry offsets of the dispatch bodies, set by the constructor.
    std::int32_t mouse = 0;
    std::int32_t key = 0;
    std::int32_t faulty = 0;
};

// Both exports the working mouse and key dispatches. FaultyMouse points the mouse dispatch at the
// faulting byte and keeps the key dispatch working. None leaves the scenario with no exported
// functions.
enum class Exports { Both, FaultyMouse, None };

ScenarioAdditions additionsFor(const ScenarioCode& code, Exports exports) {
    std::vector<std::pair<std::string, OptionNode>> functions;
    if (exports != Exports::None) {
        functions.push_back({"__std_dispatch_mouse_event",
                             OptionNode::integer(exports == Exports::FaultyMouse ? code.faulty : code.mouse)});
        functions.push_back({"__std_dispatch_key_event", OptionNode::integer(code.key)});
        functions.push_back({"__std_stop_exec", OptionNode::integer(0)});
    }
    std::vector<std::pair<std::string, OptionNode>> options;
    // With None, functions stays empty, so no EXPORT_FUNS option is added at all rather than an
    // empty map.
    if (!functions.empty()) options.push_back({"EXPORT_FUNS", OptionNode::map(std::move(functions))});
    return layerEventAdditions(std::move(options));
}

// A LayerScreen with a scenario built from ScenarioCode, its variables, and a functional handler
// manager that holds the three layer handler types and installs their natives. It has no event
// manager and no mouse or key sources.
class FunctionalLayerWorld : public LayerScreen {
public:
    // Members are initialised in declaration order. That order builds code before reader reads
    // code.bytes, and creates natives before the handler types are given it.
    explicit FunctionalLayerWorld(Exports exports = Exports::Both)
        : reader(executorScenario(code.bytes, additionsFor(code, exports))),
          variables(std::make_unique<tov::VariableManager>(*reader)),
          manager(std::make_shared<tov::FunctionalEventHandlerManager>()),
          mouseType(std::make_shared<tov::LayerMouseFunctionalEventHandlerType>(*variables, natives, *reader, layers)),
          keyType(std::make_shared<tov::LayerKeyFunctionalEventHandlerType>(*variables, natives, *reader, layers)),
          cmdKeyType(
              std::make_shared<tov::LayerCmdKeyFunctionalEventHandlerType>(*variables, natives, *reader, layers)),
          screenInput(&root, [](lumo::imagecompo::ScreenInputComponent*) {}) {
        manager->addType(mouseType);
        manager->addType(keyType);
        manager->addType(cmdKeyType);
        // The order of these calls fixes the native numbers. The manager's own three come first,
        // then mouse, key and cmd key add theirs, which LayerFunctionalNativesTest calls as 3 to
        // 6.
        tov::initFunctionalEventHandlerFunctions(natives, manager);
        tov::initLayerMouseFunctionalEventHandlerFunctions(natives, manager, mouseType, layers, screenInput);
        tov::initLayerKeyFunctionalEventHandlerFunctions(natives, manager, keyType);
        tov::initLayerCmdKeyFunctionalEventHandlerFunctions(natives, manager, cmdKeyType, *reader);
    }
    // Queued input is delivered before the handlers are dropped, so no delivery runs after reset;
    // the LayerScreen base destructor clears the layers afterwards.
    ~FunctionalLayerWorld() {
        drainMessages();
        manager->reset();
    }

    // Each call makes a fresh VM string and wraps it as a handler object reference through the
    // mouse type. The key and cmd key handlers here take the same form of reference.
    ystvm::ValueRef object(const std::u16string& text = u"handler") {
        const ystvm::ObjectPtr string = variables->newString(text);
        return mouseType->makeObjectRef(string.get());
    }
    std::shared_ptr<tov::FunctionalEventHandler> addMouse(std::int32_t id, std::int32_t layerId,
                                                          std::int32_t kind) {
        // The type builds the handler bound to layerId; the manager then keeps it under id, the
        // number the save record and the natives use.
        std::shared_ptr<tov::FunctionalEventHandler> handler = mouseType->createHandler(object(), layerId, kind);
        manager->addHandler(id, handler);
        return handler;
    }
    std::shared_ptr<tov::FunctionalEventHandler> addKey(std::int32_t id, std::int32_t layerId, std::int32_t keyCode,
                                                        std::int32_t kind) {
        std::shared_ptr<tov::FunctionalEventHandler> handler = keyType->createHandler(object(), layerId, keyCode, kind);
        manager->addHandler(id, handler);
        return handler;
    }
    std::shared_ptr<tov::FunctionalEventHandler> addCmdKey(std::int32_t id, std::int32_t layerId,
                                                           const std::u16string& name) {
        std::shared_ptr<tov::FunctionalEventHandler> handler = cmdKeyType->createHandler(object(), layerId, name);
        manager->addHandler(id, handler);
        return handler;
    }
    // Reads one int32 member of the game-variables record: the target starts at offset 0 of the
    // whole record, selects the member and loads through the int32 view.
    std::int32_t intVariable(int member) const {
        ystvm::RefTarget target{variables->gameVariables().get(), 0, variables->gameVariables()->type().get()};
        target.selectRecordMember(static_cast<std::uint32_t>(member));
        return target.int32Ptr().load();
    }
    std::int32_t parameter(int index) const { return intVariable(kVarP0 + index); }
    // Variables first, then handlers, in one stream; load reads them in that order, and
    // SeededDamageIsRefusedOrLoadedCleanly splits the two at the variables' length.
    std::vector<std::uint8_t> record() {
        lumo::io::ByteArrayOutputStream out;
        variables->gameContext().save(out);
        manager->save(out);
        return {out.data(), out.data() + out.size()};
    }
    // Loads the variables and the handlers as the context manager does; false
    // for a refusal or malformed data.
    bool load(const std::vector<std::uint8_t>& bytes) {
        // Both are reset before reading, so a refused or malformed record leaves no handlers
        // behind, which the oversized-name test checks.
        manager->reset();
        variables->gameContext().reset();
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        try {
            // The && chain stops at the first false: the handlers are not read after a refused
            // variables part, and afterLoad runs only when both parts loaded.
            return variables->gameContext().load(in) && manager->load(in) && variables->gameContext().afterLoad();
        } catch (const lumo::io::IOFormatException&) {
            return false;
        }
    }

    ScenarioCode code;
    std::unique_ptr<tov::SecReader> reader;
    std::unique_ptr<tov::VariableManager> variables;
    tov::NativeFunctionManager natives;
    std::shared_ptr<tov::FunctionalEventHandlerManager> manager;
    std::shared_ptr<tov::LayerMouseFunctionalEventHandlerType> mouseType;
    std::shared_ptr<tov::LayerKeyFunctionalEventHandlerType> keyType;
    std::shared_ptr<tov::LayerCmdKeyFunctionalEventHandlerType> cmdKeyType;
    // A non-owning handle to root, handed to the mouse handler natives.
    std::shared_ptr<lumo::imagecompo::ScreenInputComponent> screenInput;
};

// Counts the routed left presses and releases that reach it.
class RoutedRecorder final : public lumo::imagecompo::RoutedMouseEventListener {
public:
    void mouseLeftButtonDown(RoutedMouseEventArgs& args) override { record(args); }
    void previewMouseLeftButtonDown(RoutedMouseEventArgs& args) override { record(args); }
    void mouseLeftButtonUp(RoutedMouseEventArgs& args) override { record(args); }
    // All three overrides share this, so count sums every list the recorder is added to, and
    // clickCount keeps the last event's.
    void record(const RoutedMouseEventArgs& args) {
        ++count;
        clickCount = args.event.clickCount;
    }
    int count = 0;
    std::uint32_t clickCount = 0;
};

// A plain, non-routed listener on one component, keeping the last press's coordinates and click
// count as the event gives them.
class PlainRecorder final : public lumo::imagecompo::MouseListener {
public:
    void leftPressed(const lumo::imagecompo::MouseEvent& event) override {
        ++presses;
        x = event.x;
        y = event.y;
        clickCount = event.clickCount;
    }
    int presses = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t clickCount = 0;
};

// Each test owns a KeyBindingsGuard, so it starts with empty current bindings and the key maps are
// put back afterwards.
class LayerFunctionalTest : public testing::Test {
protected:
    KeyBindingsGuard bindings_;
};

TEST_F(LayerFunctionalTest, TheMouseDispatchGetsItsArgumentsInOrderAndOnlyTheFirstHandlerRuns) {
    FunctionalLayerWorld w;
    // Layer 4's 16 x 16 component starts at screen (20, 10). Layer 6 sits inside it at (23, 14),
    // so the point (25, 15) falls on both.
    w.addLayer(4, 20, 10);
    w.addLayer(6, 3, 4, 4);
    // Two handlers for the same layer and kind; m ending at 1 shows only one of them was called.
    ASSERT_NE(w.addMouse(1, 4, tov::kLayerMouseLeftUp), nullptr);
    ASSERT_NE(w.addMouse(2, 4, tov::kLayerMouseLeftUp), nullptr);
    RoutedRecorder above;
    w.tree.graphArea()->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonUpList, &above);
    w.root.mouseMove(25, 15, 0);
    w.root.leftDown(25, 15, 0x1, false);
    w.root.leftUp(25, 15, 0x4);  // Shift held
    drainMessages();
    // The release lands on child layer 6, yet layer 4's handler gets it with x and y relative to
    // layer 4: 25 - 20 = 5 and 15 - 10 = 5. The flags 0x4 come from leftUp's button state.
    EXPECT_EQ(w.intVariable(kVarM), 1);
    const std::int32_t expected[6] = {4, tov::kLayerMouseLeftUp, 5, 5, 0, 0x4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.parameter(i), expected[i]) << i;
    // The handled mark keeps the release from bubbling up to the graph area.
    EXPECT_EQ(above.count, 0);
}

TEST_F(LayerFunctionalTest, WithoutTheExportsNothingIsCalledAndTheActionIsStillHandled) {
    FunctionalLayerWorld w(Exports::None);
    w.addLayer(4, 20, 10);
    w.addMouse(1, 4, tov::kLayerMouseLeftDown);
    RoutedRecorder above;
    w.tree.graphArea()->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, &above);
    w.press(22, 12);
    // m stays 0 because no dispatch function exists. The graph area still sees no press, so the
    // handler marks it handled anyway.
    EXPECT_EQ(w.intVariable(kVarM), 0);
    EXPECT_EQ(above.count, 0);
}

TEST_F(LayerFunctionalTest, AFaultInTheDispatchFunctionIsLoggedAndTheNextInputIsDeliveredNormally) {
    const auto captured = captureLog(u"LayerFunctionalTest", lumo::log::kLevelError);
    FunctionalLayerWorld w(Exports::FaultyMouse);
    const auto layer = w.addLayer(4, 20, 10);
    w.addMouse(1, 4, tov::kLayerMouseLeftDown);
    w.addKey(2, 4, kEnter, 0);
    LayerScreen::focus(*layer);
    // Both queued before either is delivered.
    w.root.mouseMove(22, 12, 0);
    w.root.leftDown(22, 12, 1, false);
    bool handled = false;
    // The key goes down the focus chain to layer 4, queued behind the press.
    w.root.key(handled, kEnter, true, false);
    EXPECT_NO_THROW(drainMessages());
    // Exactly one error is logged for the faulting mouse call. m at 10 shows the key delivery
    // queued behind it still reached the key dispatch.
    EXPECT_EQ(captured->lines.size(), 1u);
    EXPECT_EQ(w.intVariable(kVarM), 10);  // the key's call ran after the fault
    // The release ends the first press, so the next leftDown is a new press, which faults and logs
    // again.
    w.root.leftUp(22, 12, 0);
    w.root.leftDown(22, 12, 1, false);
    EXPECT_NO_THROW(drainMessages());
    EXPECT_EQ(captured->lines.size(), 2u);
}

TEST_F(LayerFunctionalTest, KeyHandlersForAnyKeyAndForOneKeyAreAllConsulted) {
    FunctionalLayerWorld w;
    const auto layer = w.addLayer(4, 0, 0);
    // As the checks below show, kind 1 fires on release and kind 0 on press. Enter pressed reaches
    // only handler 3, and Enter released reaches only the any-key handler.
    w.addKey(1, 4, tov::LayerKeyFunctionalEventHandler::kAnyKey, 1);
    w.addKey(2, 4, kSpace, 1);
    w.addKey(3, 4, kEnter, 0);
    LayerScreen::focus(*layer);
    w.key(kEnter, true);
    EXPECT_EQ(w.intVariable(kVarM), 10);
    w.key(kEnter, false);  // any key, released
    EXPECT_EQ(w.intVariable(kVarM), 20);
    // After Enter's release: layer 4, the key, released 1, no repeat, no modifiers.
    const std::int32_t expected[5] = {4, kEnter, 1, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.parameter(i), expected[i]) << i;
    // Space released matches both the any-key and the Space handler, two calls of 10 each.
    w.key(kSpace, false);  // both release handlers
    EXPECT_EQ(w.intVariable(kVarM), 40);
    w.key(kSpace, true, true);  // a repeat, but no handler for Space pressed
    EXPECT_EQ(w.intVariable(kVarM), 40);
    w.key(kEnter, true, true);
    // The repeat flag reaches the dispatch as its fourth argument.
    EXPECT_EQ(w.parameter(3), 1);
}

TEST_F(LayerFunctionalTest, ACommandKeyHandlerFollowsThePlayersBindings) {
    FunctionalLayerWorld w;
    const auto layer = w.addLayer(4, 0, 0);
    // Bindings start empty from the fixture's guard, so the action has only this binding.
    KeyBindingsGuard::bind(u"Basic.Escape", 27);
    w.addCmdKey(1, 4, u"Basic.Escape");
    LayerScreen::focus(*layer);
    w.key(27, true);
    EXPECT_EQ(w.intVariable(kVarM), 10);
    KeyBindingsGuard::unbind(u"Basic.Escape", 27);
    KeyBindingsGuard::bind(u"Basic.Escape", kSpace, false);
    // After rebinding to Space on release, code 27 and a Space press match nothing. Only Space
    // released calls the dispatch, with released 1 in p2.
    w.key(27, true);
    w.key(kSpace, true);
    EXPECT_EQ(w.intVariable(kVarM), 10);
    w.key(kSpace, false);
    EXPECT_EQ(w.intVariable(kVarM), 20);
    EXPECT_EQ(w.parameter(2), 1);
}

TEST_F(LayerFunctionalTest, AfterItsLayerIsDeletedAHandlerStaysIsSavedDeadAndIsRestoredDetached) {
    FunctionalLayerWorld w;
    const auto layer = w.addLayer(4, 20, 10);
    w.addMouse(1, 4, tov::kLayerMouseLeftDown);
    w.addKey(2, 4, kEnter, 0);
    w.addCmdKey(3, 4, u"決定");
    LayerScreen::focus(*layer);
    // Held here beyond its deletion, its component still on screen, the
    // layer is not the handlers' any more.
    w.layers->removeLayer(4);
    // All three handlers are kept, but neither the press nor the key reaches the dispatch, so m
    // stays 0.
    EXPECT_EQ(w.manager->handlers().size(), 3u);
    w.press(22, 12);
    w.key(kEnter, true);
    EXPECT_EQ(w.intVariable(kVarM), 0);
    const std::vector<std::uint8_t> record = w.record();
    FunctionalLayerWorld other;
    other.addLayer(4, 20, 10);  // a new layer of the same id is not the handlers'
    ASSERT_TRUE(other.load(record));
    ASSERT_EQ(other.manager->handlers().size(), 3u);
    // Restored handlers are detached: the mouse and key handler bases report no layer, though
    // other has a layer 4 again.
    for (const auto& [id, handler] : other.manager->handlers()) {
        if (const auto* mouse = dynamic_cast<tov::LayerMouseFunctionalEventHandler*>(handler.get())) {
            EXPECT_EQ(mouse->layer(), nullptr);
        }
        if (const auto* key = dynamic_cast<tov::LayerKeyFunctionalEventHandlerBase*>(handler.get())) {
            EXPECT_EQ(key->layer(), nullptr);
        }
    }
    other.press(22, 12);
    EXPECT_EQ(other.intVariable(kVarM), 0);
    // Saving the restored handlers gives the same bytes, so the dead state and the ids survive a
    // round trip.
    EXPECT_EQ(other.record(), record);
}

TEST_F(LayerFunctionalTest, TheBodiesAreSavedInTheirFixedForms) {
    FunctionalLayerWorld w;
    w.addLayer(4, 20, 10);
    const auto mouse = w.addMouse(1, 4, tov::kLayerMouseWheel);
    const auto key = w.addKey(2, 4, -1, 1);
    const auto cmd = w.addCmdKey(3, 4, u"決定.Enter");
    w.addLayer(5, 0, 0);
    const auto deadKey = w.addKey(4, 5, kSpace, 0);
    // Handler 4 was attached before layer 5 went, so it is written with the dead flag but still
    // with layer id 5.
    w.layers->removeLayer(5);
    const auto refBytes = [&w](const std::shared_ptr<tov::FunctionalEventHandler>& handler) {
        lumo::io::ByteArrayOutputStream out;
        w.mouseType->writeValueRef(out, handler->object());
        return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
    };
    struct Body {
        const char* what;
        tov::FunctionalEventHandlerType* type;
        std::shared_ptr<tov::FunctionalEventHandler> handler;
        std::vector<std::uint8_t> expected;
    };
    // Each body starts with 1 for a live layer or 0 for a dead one, then the object reference and
    // the layer id. The key body adds key code and kind. The cmd key body adds a UTF-16 unit count
    // and the units: 8 for "決定.Enter", two ideographs, the dot and five letters.
    const Body bodies[] = {
        {"LayerMouse", w.mouseType.get(), mouse, ByteWriter().u8(1).bytes(refBytes(mouse)).i32(4).i32(12).take()},
        {"LayerKey", w.keyType.get(), key, ByteWriter().u8(1).bytes(refBytes(key)).i32(4).i32(-1).i32(1).take()},
        {"LayerCmdKey", w.cmdKeyType.get(), cmd,
         ByteWriter().u8(1).bytes(refBytes(cmd)).i32(4).u32(8).utf16(u"決定.Enter").take()},
        {"LayerKey, its layer gone", w.keyType.get(), deadKey,
         ByteWriter().u8(0).bytes(refBytes(deadKey)).i32(5).i32(kSpace).i32(0).take()},
    };
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.what);
        EXPECT_EQ(refBytes(body.handler).front(), 0);  // an object is held
        lumo::io::ByteArrayOutputStream out;
        body.type->saveHandler(out, body.handler);
        EXPECT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.size()), body.expected);
    }
}

TEST_F(LayerFunctionalTest, ANameLongerThanTheBytesLeftIsRefusedBeforeAnythingIsAllocated) {
    FunctionalLayerWorld w;
    w.addLayer(4, 20, 10);
    lumo::io::ByteArrayOutputStream out;
    w.variables->gameContext().save(out);
    const std::vector<std::uint8_t> variables(out.data(), out.data() + out.size());
    // Each count claims far more than the 11 units that follow. 0x80000000 is also the count whose
    // byte size, doubled in 32 bits, wraps to zero, and 1048577 is 2^20 + 1.
    for (const std::uint32_t units : {1000000u, 0x80000000u, 1048577u}) {
        SCOPED_TRACE(units);
        // The intact variables, the handler manager's tag and header, the type name after its
        // length 11. Then the body: dead flag 0, a reference byte 1 for no object, layer 4, the
        // count under test and the name.
        const std::vector<std::uint8_t> record = ByteWriter()
                                                     .bytes(variables)
                                                     .tag("FEHM")
                                                     .i32(1)
                                                     .i32(7)
                                                     .u32(11)
                                                     .ascii("LayerCmdKey")
                                                     .u8(0)
                                                     .u8(1)  // no object
                                                     .i32(4)
                                                     .u32(units)
                                                     .utf16(u"Basic.Enter")
                                                     .take();
        // The largest single allocation during load must stay under 4096 bytes, so no buffer may
        // be sized from the claimed count before it is checked against the bytes left.
        AllocationCounter allocations;
        EXPECT_FALSE(w.load(record));
        EXPECT_LT(allocations.largest(), 4096u);
        EXPECT_TRUE(w.manager->handlers().empty());
    }
}

TEST_F(LayerFunctionalTest, SeededDamageIsRefusedOrLoadedCleanly) {
    std::vector<std::uint8_t> variables;
    std::vector<std::uint8_t> valid;
    {
        FunctionalLayerWorld w;
        w.addLayer(4, 20, 10);
        w.addMouse(1, 4, tov::kLayerMouseLeftDown);
        w.addKey(2, 4, kEnter, 0);
        w.addCmdKey(3, 4, u"決定.Enter");
        w.addLayer(5, 0, 0);
        w.addKey(4, 5, kSpace, 1);
        w.layers->removeLayer(5);
        lumo::io::ByteArrayOutputStream out;
        w.variables->gameContext().save(out);
        variables.assign(out.data(), out.data() + out.size());
        const std::vector<std::uint8_t> both = w.record();
        // record writes the variables first, so skipping their length leaves just the handlers'
        // bytes.
        valid.assign(both.begin() + static_cast<std::ptrdiff_t>(variables.size()), both.end());
    }
    FunctionalLayerWorld w;
    w.addLayer(4, 20, 10);
    // A fixed seed makes the 5000 damaged records the same in every run.
    std::mt19937 rng(1229);
    int refused = 0;
    int loaded = 0;
    for (int i = 0; i < 5000; ++i) {
        // Only the handlers' record is damaged.
        std::vector<std::uint8_t> damaged = valid;
        mutateBytes(damaged, rng);
        // The intact variables go back in front, so every refusal comes from the handlers' part.
        damaged.insert(damaged.begin(), variables.begin(), variables.end());
        if (!w.load(damaged)) {
            ++refused;
            continue;
        }
        ++loaded;
        std::vector<std::int32_t> ids;
        for (const auto& entry : w.manager->handlers()) ids.push_back(entry.first);
        // A record that loaded must save and load again with the same handler ids in the same
        // order.
        ASSERT_TRUE(w.load(w.record())) << i;
        std::vector<std::int32_t> again;
        for (const auto& entry : w.manager->handlers()) again.push_back(entry.first);
        ASSERT_EQ(again, ids) << i;
    }
    // Both counts above zero show the damage produces refusals and accepted records alike.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

// The natives after the manager's three: 3 add "LayerMouse", 4 dispatch,
// 5 add "LayerKey", 6 add "LayerCmdKey".
class LayerFunctionalNativesTest : public LayerFunctionalTest {
protected:
    // Each test gets layer 4 at (20, 10) before any call.
    LayerFunctionalNativesTest() { world_.addLayer(4, 20, 10); }
    // Pushes the arguments in the order given, then one more int32 slot. A VMException's message
    // is returned. Queued messages are drained only after a normal return, so listeners have run
    // before "done" is checked.
    std::string call(std::int64_t native, const std::vector<ystvm::Slot>& arguments) {
        context_.clear();
        for (const ystvm::Slot& slot : arguments) context_.push(slot);
        context_.push(ystvm::Slot::int32(0));  // the call's own slot
        try {
            world_.natives.invoke(context_, tov::NativeFunctionManager::kBoundEntry, native);
        } catch (const ystvm::VMException& e) {
            return e.what();
        }
        drainMessages();
        return "done";
    }
    static ystvm::Slot i(std::int32_t v) { return ystvm::Slot::int32(v); }
    // A record of int32 fields: an unread one, then layer, kind, x, y, wheel, flags.
    static ystvm::ObjectPtr eventRecord(const std::vector<std::int32_t>& fields) {
        std::vector<ystvm::RecordType::Member> members;
        for (std::size_t k = 0; k < fields.size(); ++k)
            members.push_back({"f" + std::to_string(k), vmtest::prim(ystvm::kKindInt32)});
        const auto type = std::make_shared<ystvm::RecordType>(std::move(members));
        ystvm::ObjectPtr object = ystvm::Object::create(type);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            ystvm::RefTarget target{object.get(), 0, type.get()};
            target.selectRecordMember(static_cast<std::uint32_t>(k));
            target.int32Ptr().store(fields[k]);
        }
        return object;
    }

    FunctionalLayerWorld world_;
    ystvm::ExecutionContext context_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
};

TEST_F(LayerFunctionalNativesTest, DispatchLayerMouseEventDeliversAPressAsTheWindowWould) {
    auto* component = world_.layers->findComponent(4);
    auto* target = dynamic_cast<lumo::imagecompo::InputableComponent*>(component);
    PlainRecorder plain;
    target->addMouseListener(&plain);
    RoutedRecorder down;  // the preview from the root
    RoutedRecorder up;    // the bubble above the layer
    world_.root.addRoutedMouseListener(lumo::imagecompo::kPreviewMouseLeftButtonDownList, &down);
    world_.tree.graphArea()->addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, &up);
    // Field 0 is 99 to show it is not read; then layer 4, x 3, y 5, wheel 0 and flags 1.
    const ystvm::ObjectPtr press = eventRecord({99, 4, tov::kLayerMouseLeftDown, 3, 5, 0, 1});
    EXPECT_EQ(call(4, {ystvm::Slot::objectRef(press.get())}), "done");
    EXPECT_EQ(plain.presses, 1);
    // The component's listener gets x 3 and y 5 as written in the record.
    EXPECT_EQ(plain.x, 3);
    EXPECT_EQ(plain.y, 5);
    EXPECT_EQ(plain.clickCount, 1u);
    // The one delivery reaches both the root's preview list and the graph area's bubble list, each
    // with a click count of 1.
    EXPECT_EQ(down.count, 1);
    EXPECT_EQ(up.count, 1);
    EXPECT_EQ(up.clickCount, 1u);
    // A refused kind, a record one field short, a missing layer, null: nothing.
    const ystvm::ObjectPtr refused = eventRecord({0, 4, 4, 3, 5, 0, 1});
    const ystvm::ObjectPtr shortRecord = eventRecord({0, 4, 2, 3, 5, 0});
    const ystvm::ObjectPtr missing = eventRecord({0, 9, 2, 3, 5, 0, 1});
    for (const ystvm::Object* object : {refused.get(), shortRecord.get(), missing.get(),
                                        static_cast<ystvm::Object*>(nullptr)}) {
        EXPECT_EQ(call(4, {ystvm::Slot::objectRef(const_cast<ystvm::Object*>(object))}), "done");
    }
    // None of the four reached a listener, and none of the calls threw.
    EXPECT_EQ(plain.presses, 1);
    EXPECT_EQ(down.count + up.count, 2);
    // Not a record.
    const ystvm::ObjectPtr text = world_.variables->newString(u"x");
    // A string in place of a record is the only case here that raises a VM error.
    EXPECT_EQ(call(4, {ystvm::Slot::objectRef(text.get())}), "Not composition type.");
    target->removeMouseListener(&plain);
}

TEST_F(LayerFunctionalNativesTest, TheAddNativesCreateAttachedHandlersAndRefuseKindSeven) {
    const ystvm::ObjectPtr object = world_.variables->newString(u"mine");
    const ystvm::Slot o = ystvm::Slot::objectRef(object.get());
    // Native 3 takes id, layer, kind and object. Kind 7 returns normally but adds no handler.
    EXPECT_EQ(call(3, {i(10), i(4), i(7), o}), "done");
    EXPECT_TRUE(world_.manager->handlers().empty());
    EXPECT_EQ(call(3, {i(10), i(4), i(2), o}), "done");
    // Native 5 takes id, layer, key code, kind and object.
    EXPECT_EQ(call(5, {i(11), i(4), i(-1), i(0), o}), "done");
    const ystvm::ObjectPtr name = world_.variables->newString(u"Basic.Enter");
    // Native 6 takes the action name as a string object in place of key code and kind.
    EXPECT_EQ(call(6, {i(12), i(4), ystvm::Slot::objectRef(name.get()), o}), "done");
    ASSERT_EQ(world_.manager->handlers().size(), 3u);
    const auto* cmd =
        dynamic_cast<tov::LayerCmdKeyFunctionalEventHandler*>(world_.manager->handlers().at(12).get());
    ASSERT_NE(cmd, nullptr);
    // The handler keeps the name's text and the very object passed last.
    EXPECT_EQ(cmd->actionName(), u"Basic.Enter");
    EXPECT_EQ(cmd->object().object(), object.get());
    // A missing argument shows as a short stack; an int where the name string belongs is a type
    // mismatch.
    EXPECT_EQ(call(3, {i(10), i(4), o}), "Short stack size.");
    EXPECT_EQ(call(5, {i(11), i(4), i(-1), o}), "Short stack size.");
    EXPECT_EQ(call(6, {i(13), i(4), i(0), o}), "Type mismatch.");
    EXPECT_EQ(call(4, {}), "Short stack size.");
}

}  // namespace
}  // namespace velmarin::test
