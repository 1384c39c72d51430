// Fuzzes the event manager's saved record with two fake event kinds
// registered. What loads is saved, loaded into a second manager and saved
// again, and the two saves must be the same; events of both kinds are then
// posted and dispatched, and the manager is reset.

#include <cstdint>
#include <memory>
#include <vector>

#include "events/manager/EventManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/FakeManagedEvents.h"

namespace {

using velmarin::test::FakeEventType;

struct EventWorld {
    EventWorld() {
        events.addEventType(std::make_shared<FakeEventType>(velmarin::test::kFakeEventA, &events));
        events.addEventType(std::make_shared<FakeEventType>(velmarin::test::kFakeEventB, &events));
    }

    std::unique_ptr<tov::SecReader> reader = velmarin::test::executorScenario({27, 0xb0, 0x01, 0xff, 26});
    tov::VariableManager variables{*reader};
    tov::Decoder decoder{&variables, nullptr, reader.get(), nullptr};
    tov::EventManager events{variables, reader.get(), decoder};
};

std::vector<std::uint8_t> saved(tov::EventManager& events) {
    lumo::io::ByteArrayOutputStream out;
    events.save(out);
    return {out.data(), out.data() + out.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static EventWorld* world = new EventWorld;  // the scenario is built once
    world->events.reset();
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!world->events.load(in) || !world->events.afterLoad()) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = saved(world->events);
    EventWorld again;
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!again.events.load(back) || back.remaining() != 0 || saved(again.events) != first) __builtin_trap();
    for (const char* kind : {velmarin::test::kFakeEventA, velmarin::test::kFakeEventB})
        for (std::int32_t key = 0; key < 8; ++key)
            world->events.postEvent(std::make_shared<velmarin::test::FakeEvent>(kind, key));
    world->events.endHandler();
    world->events.reset();
    return 0;
}
