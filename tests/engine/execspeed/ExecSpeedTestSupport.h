#pragma once
// An execution speed over read marks of 100 text ids with one zone "A" over
// the first 60; ids 0 to 49 were read before. Each unread text asked for is
// one never shown before, since leaving a text marks it read. A listener
// counts the queued events the message pump delivers.

#include <memory>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "platform/core/MessageQueue.h"
#include "tests/engine/readmarks/ReadMarksTestSupport.h"

namespace execspeedtest {

inline void pump() { lumo::core::MessagePump::getInstance()->process(); }

class EventCounter final : public tov::ExecSpeedListener {
public:
    void onExecSpeedModeChanged(const tov::ExecSpeedEvent& event) override {
        ++modeEvents;
        lastKind = event.kind;
        lastSource = event.source;
    }
    void onExecSpeedStateChanged(const tov::ExecSpeedEvent& event) override {
        ++stateEvents;
        lastKind = event.kind;
        lastSource = event.source;
    }
    void clear() { modeEvents = stateEvents = 0; }

    int modeEvents = 0;
    int stateEvents = 0;
    std::int32_t lastKind = -1;
    const tov::ExecSpeed* lastSource = nullptr;
};

class SpeedWorld {
public:
    static constexpr std::int32_t kFirstUnread = 50;

    SpeedWorld() {
        pump();
        for (std::int32_t id = 0; id < kFirstUnread; ++id) marks.markRead(id);
        speed.addListener(&events);
    }
    ~SpeedWorld() { speed.removeListener(&events); }

    void enterReadText() { speed.setCurrentTextId(nextRead_++); }
    void enterUnreadText() { speed.setCurrentTextId(nextUnread_++); }
    // Delivers what is queued, then forgets it.
    void settle() {
        pump();
        events.clear();
    }

    std::unique_ptr<tov::SecReader> reader = readmarkstest::scenarioWithZones(100, {{u"A", 0, 60}});
    tov::CpmCheckList marks{*reader};
    tov::ExecSpeed speed{marks};
    EventCounter events;

private:
    std::int32_t nextRead_ = 0;
    std::int32_t nextUnread_ = kFirstUnread;
};

}  // namespace execspeedtest
