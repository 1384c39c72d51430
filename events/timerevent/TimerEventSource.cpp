/*
 * Implements the "TIMER_EVENT" type. A handler can only be made for a timer the timer manager
 * knows, and the first handler of a timer creates that timer's TimerEventTimer bridge in bridges_.
 * handlers_ indexes the live handlers by timer id as raw pointers, and a bridge is erased as soon
 * as its timer has no entry left there. load() rebuilds the bridges with their held ticks before
 * the event manager's handlers arrive through loadHandler(), which then reuse them.
 */
#include "events/timerevent/TimerEventSource.h"

#include <string_view>
#include <vector>

#include "events/manager/EventManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/code/CodePointer.h"

namespace tov {

namespace {

constexpr const char* kRecordTag = "TEvS";
// A timer id and the running byte of a stopped timer.
constexpr std::uint64_t kLeastBridgeBytes = 5;

}  // namespace

std::int32_t TimerEvent::getParam(std::int32_t index) const {
    switch (index) {
    case 0: return timerId_;
    case 1: return tickCount_;
    default: return 0;
    }
}

// The source is held weakly, so a handler that outlives it skips this cleanup; otherwise dropping
// its entry may take its timer's bridge too.
TimerEventHandler::~TimerEventHandler() {
    if (const std::shared_ptr<TimerEventSource> source = source_.lock()) source->removeHandlerEntry(this);
}

bool TimerEventHandler::matches(const ManagedEvent& event) const {
    const auto* timerEvent = dynamic_cast<const TimerEvent*>(&event);
    // By content: the constant's address may differ between translation units.
    return timerEvent && std::string_view(event.getTypeName()) == kTimerEventName &&
           timerEvent->timerId() == timerId_;
}

TimerEventSource::TimerEventSource(const SecReader* reader, std::shared_ptr<TimerManager> timers)
    : reader_(reader), timers_(std::move(timers)) {
    if (timers_) timers_->addListener(this);
}

TimerEventSource::~TimerEventSource() {
    if (timers_) timers_->removeListener(this);
}

std::unique_ptr<TimerEventHandler> TimerEventSource::createHandler(std::int32_t codePosition,
                                                                   std::int32_t remainingRuns, std::int32_t timerId) {
    std::shared_ptr<Timer> timer = timers_ ? timers_->findTimer(timerId) : nullptr;
    if (!timer) return nullptr;
    // A second handler of the same timer shares the existing bridge and its held ticks, while a
    // new bridge starts with none. The bridge keeps events_ as it is now, so the manager must be
    // set first.
    if (!bridges_.contains(timerId))
        bridges_.emplace(timerId, std::make_shared<TimerEventTimer>(events_, std::move(timer), 0));
    // weak_from_this() is empty unless this source is owned by a std::shared_ptr, and then the
    // handler's destructor cannot find it.
    auto handler = std::make_unique<TimerEventHandler>(codePosition, remainingRuns, timerId, weak_from_this());
    handlers_.emplace(timerId, handler.get());
    return handler;
}

void TimerEventSource::removeHandlerEntry(const TimerEventHandler* handler) {
    if (!handler) return;
    const std::int32_t timerId = handler->timerId();
    // Only the first entry holding this exact pointer is erased. With timer 3 holding two
    // handlers, the first removal keeps its bridge and the second erases it.
    const auto [first, last] = handlers_.equal_range(timerId);
    for (auto at = first; at != last; ++at) {
        if (at->second != handler) continue;
        handlers_.erase(at);
        break;
    }
    if (!handlers_.contains(timerId)) bridges_.erase(timerId);
}

void TimerEventSource::onTimerDeleted(std::int32_t timerId) {
    // Collected first: removing a handler destroys it, and its destructor erases its own entry
    // from handlers_ while this range would still be walked.
    std::vector<const TimerEventHandler*> handlers;
    const auto [first, last] = handlers_.equal_range(timerId);
    for (auto at = first; at != last; ++at) handlers.push_back(at->second);
    // Each goes from the manager's list; its end removes its entry here.
    if (events_)
        for (const TimerEventHandler* handler : handlers) events_->removeHandler(handler);
    // A bridge that came with a saved game and found no handler holds the
    // deleted timer too; kept, it would be saved naming a missing timer.
    if (!handlers_.contains(timerId)) bridges_.erase(timerId);
}

void TimerEventSource::onManagerStateChanged() {
    if (!events_ || !events_->queue().empty() || events_->state() != EventManager::kWaiting) return;
    // `bridge` is a copy, so the bridge lives through the dispatch even if its handler goes;
    // returning right after a delivery also avoids advancing an iterator whose element the
    // dispatch may have erased.
    for (auto at = bridges_.begin(); at != bridges_.end(); ++at) {
        const std::shared_ptr<TimerEventTimer> bridge = at->second;
        if (!bridge->timer()->isRunning() || bridge->heldTicks() < 1) continue;
        // One event per change of state; the handler's end lets the next through.
        if (bridge->deliverHeld()) return;
    }
}

void TimerEventSource::saveEvent(lumo::io::OutputStream& out, const ManagedEvent& event) {
    const auto& timerEvent = dynamic_cast<const TimerEvent&>(event);
    lumo::io::writeInt32(out, timerEvent.timerId());
    lumo::io::writeInt32(out, timerEvent.tickCount());
}

std::unique_ptr<ManagedEvent> TimerEventSource::loadEvent(lumo::io::InputStream& in) {
    const std::int32_t timerId = lumo::io::readInt32(in);
    const std::int32_t tickCount = lumo::io::readInt32(in);
    return std::make_unique<TimerEvent>(timerId, tickCount);
}

void TimerEventSource::saveHandler(lumo::io::OutputStream& out, const ManagedEventHandler& handler) {
    const auto& timerHandler = dynamic_cast<const TimerEventHandler&>(handler);
    // Code positions can only be written through the scenario reader, so saving a handler without
    // one throws.
    if (!reader_) throw lumo::io::IOException();
    writeCodePointer(out, *reader_, timerHandler.getCodePosition());
    lumo::io::writeInt32(out, timerHandler.getRemainingRuns());
    lumo::io::writeInt32(out, timerHandler.timerId());
}

// Goes through createHandler(), so a handler whose timer is missing comes back null. One whose
// bridge load() rebuilt picks up that bridge with its held ticks.
std::unique_ptr<ManagedEventHandler> TimerEventSource::loadHandler(lumo::io::InputStream& in) {
    if (!reader_) lumo::io::throwIOFormatException();
    const std::int32_t position = readCodePointer(in, *reader_);
    const std::int32_t remainingRuns = lumo::io::readInt32(in);
    const std::int32_t timerId = lumo::io::readInt32(in);
    return createHandler(position, remainingRuns, timerId);
}

void TimerEventSource::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kRecordTag);
    lumo::io::writeInt32(out, static_cast<std::int32_t>(bridges_.size()));
    for (const auto& [timerId, bridge] : bridges_) {
        const bool running = bridge->timer()->isRunning();
        lumo::io::writeInt32(out, timerId);
        // A stopped timer's entry is five bytes, its id and this byte, which is the least
        // readRecordCount() is told to expect per entry; a running timer's entry adds four.
        out.write(running ? 1 : 0);
        if (running) lumo::io::writeInt32(out, bridge->heldTicks());
    }
}

bool TimerEventSource::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kRecordTag)) return false;
    const std::uint32_t count = readRecordCount(in, kLeastBridgeBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t timerId = lumo::io::readInt32(in);
        const bool running = lumo::io::readByte(in) != 0;
        const std::int32_t heldTicks = running ? lumo::io::readInt32(in) : 0;
        std::shared_ptr<Timer> timer = timers_ ? timers_->findTimer(timerId) : nullptr;
        if (!timer) return false;
        if (!bridges_.contains(timerId))
            bridges_.emplace(timerId, std::make_shared<TimerEventTimer>(events_, std::move(timer), heldTicks));
    }
    return true;
}

}  // namespace tov
