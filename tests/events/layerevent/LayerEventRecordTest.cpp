// The layer events' parts of the event manager's record "EvMg": the saved
// forms of handlers and queued events, round trips that attach the handlers
// again, handlers of missing layers, damaged records.

#include <gtest/gtest.h>

#include <random>

#include "events/layerevent/LayerMouseKind.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/code/CodePointer.h"
#include "tests/events/layerevent/LayerEventWorld.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/ByteWriter.h"

namespace velmarin::test {
namespace {

using tov::EventManager;

constexpr std::int32_t kEnter = 13;
// An action name beyond ASCII, saved as UTF-16.
const std::u16string kActionName = u"決定.Enter";

enum class Outcome { Loaded, Refused, Malformed };

// The event manager's record after the variables', whose live references
// (the bound parameter variables) it refers to, as the game orders them.
Outcome load(LayerEventWorld& w, const std::vector<std::uint8_t>& record) {
    w.events->reset();
    w.variables->gameContext().reset();
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    try {
        return w.variables->gameContext().load(in) && w.events->load(in) && w.variables->gameContext().afterLoad()
                   ? Outcome::Loaded
                   : Outcome::Refused;
    } catch (const lumo::io::IOFormatException&) {
        return Outcome::Malformed;
    }
}

// Writes the variables and then the event manager, the order in which load reads them.
std::vector<std::uint8_t> saved(LayerEventWorld& w) {
    lumo::io::ByteArrayOutputStream out;
    w.variables->gameContext().save(out);
    w.events->save(out);
    return {out.data(), out.data() + out.size()};
}

// The variables' part alone, used to split full records or build new ones.
std::vector<std::uint8_t> variablesRecord(LayerEventWorld& w) {
    lumo::io::ByteArrayOutputStream out;
    w.variables->gameContext().save(out);
    return {out.data(), out.data() + out.size()};
}

class LayerEventRecordTest : public testing::Test {
protected:
    // The handler code is added to code_ before any world is built from code_.bytes; handler_
    // holds its position there.
    LayerEventRecordTest() { handler_ = addHandlerCode(code_, 1); }

    // Layer 5 with a mouse handler (3 runs left), a raw key handler and a
    // command handler, and one queued event of each source.
    void fill(LayerEventWorld& w) {
        // The command handler below listens for kActionName, which is bound to Enter here; the
        // load tests bind it again in their fresh worlds.
        KeyBindingsGuard::bind(kActionName, kEnter);
        const auto layer = w.addLayer(5, 20, 10);
        // Handler ids 1, 2 and 3 are added in this order, so handlers()[0], [1] and [2] are the
        // mouse, raw key and command handlers.
        w.addMouseHandler(1, 5, tov::kLayerMouseLeftDown, handler_, 3);
        w.events->addHandler(2, w.keys->createRawHandler(handler_, 0, 5, kEnter, 1));
        w.events->addHandler(3, w.keys->createCmdHandler(handler_, 0, 5, kActionName));
        w.start();
        // While paused, the loop leaves the left press and the Enter key in the queue, so two
        // events are there to be saved.
        w.pauseGame();  // the loop keeps what comes
        LayerScreen::focus(*layer);
        w.root.mouseMove(22, 13, 0);
        w.root.leftDown(22, 13, 0x5, false);
        drainMessages();
        w.key(kEnter, true, true);
        ASSERT_EQ(w.events->queue().size(), 2u);
    }
    // The saved code pointer of handler_, the first field of every handler body below.
    std::vector<std::uint8_t> pointer(const LayerEventWorld& w) const {
        lumo::io::ByteArrayOutputStream out;
        tov::writeCodePointer(out, *w.reader, handler_);
        return {out.data(), out.data() + out.size()};
    }

    KeyBindingsGuard bindings_;
    CodeStream code_ = eventLoopCode();
    std::int32_t handler_ = 0;
};

// Key handlers begin with a length-prefixed ASCII tag, Raw or Cmd, that tells the two kinds apart;
// the mouse handler has no tag. The command handler's action name is written as a count of UTF-16
// units followed by the units, which preserves its non-ASCII characters.
TEST_F(LayerEventRecordTest, HandlersAndEventsAreSavedInTheirFixedForms) {
    LayerEventWorld w(code_.bytes);
    fill(w);
    const std::vector<std::uint8_t> at = pointer(w);
    struct Body {
        const char* what;
        std::function<void(lumo::io::OutputStream&)> save;
        std::vector<std::uint8_t> expected;
    };
    const auto& handlers = w.events->handlers();
    const Body bodies[] = {
        {"mouse handler", [&](auto& out) { w.mouse->saveHandler(out, *handlers[0].handler); },
         ByteWriter().bytes(at).i32(3).i32(5).i32(2).take()},
        {"raw key handler", [&](auto& out) { w.keys->saveHandler(out, *handlers[1].handler); },
         ByteWriter().u32(3).ascii("Raw").bytes(at).i32(0).i32(5).i32(kEnter).i32(1).take()},
        {"command key handler", [&](auto& out) { w.keys->saveHandler(out, *handlers[2].handler); },
         ByteWriter().u32(3).ascii("Cmd").bytes(at).i32(0).i32(5).u32(static_cast<std::uint32_t>(kActionName.size())).utf16(kActionName).take()},
        {"mouse event", [&](auto& out) { w.mouse->saveEvent(out, *w.events->queue()[0]); },
         ByteWriter().i32(5).i32(2).i32(2).i32(3).i32(0).i32(0x5).take()},
        {"key event", [&](auto& out) { w.keys->saveEvent(out, *w.events->queue()[1]); },
         ByteWriter().i32(5).i32(kEnter).i32(0).i32(1).i32(0).take()},
    };
    // Each saver writes one handler or event alone, and the result is compared byte for byte with
    // its expected form.
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.what);
        lumo::io::ByteArrayOutputStream out;
        body.save(out);
        EXPECT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.size()), body.expected);
    }
}

TEST_F(LayerEventRecordTest, ALoadedRecordAttachesTheHandlersAgainAndSavesTheSameHandlersAndEvents) {
    std::vector<std::uint8_t> record;
    {
        // The world that made the record is destroyed before loading, so the load has to rebuild
        // everything in a fresh world.
        LayerEventWorld w(code_.bytes);
        fill(w);
        record = saved(w);
    }
    LayerEventWorld w(code_.bytes);
    // The fresh world binds the action and creates layer 5 before the load; without the layer, the
    // load is refused below.
    KeyBindingsGuard::bind(kActionName, kEnter);
    const auto layer = w.addLayer(5, 20, 10);
    ASSERT_EQ(load(w, record), Outcome::Loaded);
    ASSERT_EQ(w.events->handlers().size(), 3u);
    EXPECT_EQ(w.events->queue().size(), 2u);
    // The paused loop comes back waiting; the rest is written as it was read.
    const std::vector<std::uint8_t> again = saved(w);
    ASSERT_EQ(load(w, again), Outcome::Loaded);
    EXPECT_EQ(saved(w), again);
    auto* component = layer->component();
    // The loaded handlers' listeners are attached to layer 5's component again.
    EXPECT_EQ(component->getRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, 0), w.mouse.get());
    EXPECT_EQ(component->getKeyListener(0), w.keys.get());
    const auto* cmd = dynamic_cast<tov::LayerKeyEventHandlerCmd*>(w.events->handlers()[2].handler.get());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->actionName(), kActionName);
    // Without the layer the record is refused.
    LayerEventWorld bare(code_.bytes);
    // Without layer 5 the record is Refused, not Malformed.
    EXPECT_EQ(load(bare, record), Outcome::Refused);
}

TEST_F(LayerEventRecordTest, NamesAndTagsLongerThanTheBytesLeftAreRefusedBeforeAnythingIsAllocated) {
    LayerEventWorld w(code_.bytes);
    w.addLayer(5, 20, 10);
    const std::vector<std::uint8_t> at = pointer(w);
    const std::vector<std::uint8_t> variables = variablesRecord(w);
    // Builds a full record up to the first handler's tag: the variables, then the EvMg header with
    // the given handler count, handler id 1 and the 18-byte kind name KEY_ON_LAYER_EVENT.
    const auto head = [&variables](std::uint32_t handlers) {
        return ByteWriter().bytes(variables).tag("EvMg").i32(0).u8(0).i32(EventManager::kFirstHandlerId).u32(handlers).i32(1).u32(
            18).ascii("KEY_ON_LAYER_EVENT");
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
    };
    // Each case claims more bytes than follow it, or names an unknown tag. All must fail as
    // Malformed, with no allocation of 4096 bytes or more and no handler left. An unknown tag here
    // is Malformed, unlike an unregistered kind in the timer record, which is only Refused.
    const Case cases[] = {
        {"a tag of 1,000,000 bytes", head(1).u32(1000000).ascii("Raw").take()},
        {"a tag above the limit", head(1).u32(1048577).ascii("Raw").take()},
        {"an unknown tag", head(1).u32(3).ascii("Raq").bytes(at).i32(0).i32(5).i32(13).i32(0).take()},
        {"a name of 1,000,000 units",
         head(1).u32(3).ascii("Cmd").bytes(at).i32(0).i32(5).u32(1000000).utf16(u"Basic").take()},
        {"a name of 2^31 units", head(1).u32(3).ascii("Cmd").bytes(at).i32(0).i32(5).u32(0x80000000u).take()},
        {"a short raw handler", head(1).u32(3).ascii("Raw").bytes(at).i32(0).i32(5).i32(13).take()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllocationCounter allocations;
        EXPECT_EQ(load(w, c.record), Outcome::Malformed);
        EXPECT_LT(allocations.largest(), 4096u);
        EXPECT_TRUE(w.events->handlers().empty());
    }
}

TEST_F(LayerEventRecordTest, SeededDamageIsRefusedOrLoadedCleanly) {
    std::vector<std::uint8_t> variables;
    std::vector<std::uint8_t> valid;
    {
        LayerEventWorld w(code_.bytes);
        fill(w);
        variables = variablesRecord(w);
        const std::vector<std::uint8_t> both = saved(w);
        // Keeps only the event manager's part; the variables' bytes are put back in front of each
        // damaged copy, so that part stays intact.
        valid.assign(both.begin() + static_cast<std::ptrdiff_t>(variables.size()), both.end());
    }
    LayerEventWorld w(code_.bytes);
    // Same binding and layer as in the source world, so an undamaged record can load.
    KeyBindingsGuard::bind(kActionName, kEnter);
    w.addLayer(5, 20, 10);
    // The fixed seed makes the 5000 mutations repeat from run to run; both outcomes must occur at
    // least once.
    std::mt19937 rng(1103);
    int refused = 0;
    int loaded = 0;
    for (int i = 0; i < 5000; ++i) {
        // Only the event manager's part is damaged.
        std::vector<std::uint8_t> damaged = valid;
        mutateBytes(damaged, rng);
        damaged.insert(damaged.begin(), variables.begin(), variables.end());
        if (load(w, damaged) != Outcome::Loaded) {
            ++refused;
            continue;
        }
        ++loaded;
        // What loaded saves and loads again with the same handlers and events.
        std::vector<std::int32_t> ids;
        for (const auto& entry : w.events->handlers()) ids.push_back(entry.id);
        const std::size_t queued = w.events->queue().size();
        // A record that loaded must, once saved and loaded again, keep the same handler ids in the
        // same order and the same number of queued events.
        ASSERT_EQ(load(w, saved(w)), Outcome::Loaded) << i;
        std::vector<std::int32_t> idsAgain;
        for (const auto& entry : w.events->handlers()) idsAgain.push_back(entry.id);
        ASSERT_EQ(idsAgain, ids) << i;
        ASSERT_EQ(w.events->queue().size(), queued) << i;
    }
    // After the reset, no handler from any of the loads, successful or not, is left on layer 5.
    w.events->reset();
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(w.mouse->handlerCount(5), 0u);
    EXPECT_EQ(w.keys->handlerCount(5), 0u);
}

}  // namespace
}  // namespace velmarin::test
