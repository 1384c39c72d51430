/*
 * Holds the scenario's event sources, handlers and queue, and moves the event loop between its
 * four states. postEvent queues an event and calls dispatch, which, while the loop waits, pops
 * events, finds the first matching handler, copies the event's parameters into the bound variables
 * and jumps the decoder's code reader into the handler's code, leaving the state running. Each
 * state change made through setState or the loop methods is told to the sources by
 * notifyStateChanged, whose reactions may post events or change the state again.
 */
#include "events/manager/EventManager.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

EventManager::EventManager(VariableManager& variables, SecReader* reader, Decoder& decoder)
    : variables_(variables), reader_(reader), decoder_(decoder) {}

void EventManager::addEventType(std::shared_ptr<ManagedEventType> type) {
    if (!type) return;
    std::string name = type->getName();
    // The name is taken into a local first, so it is read before the pointer is moved into the
    // map.
    types_.emplace(std::move(name), std::move(type));
}

ManagedEventType* EventManager::findEventType(std::string_view name) const {
    // The map's comparator is not transparent, so each lookup builds a std::string from the view.
    const auto at = types_.find(std::string(name));
    return at == types_.end() ? nullptr : at->second.get();
}

std::int32_t EventManager::allocateHandlerId() {
    // Ids start at 1073741824 (1 << 30); after 2147483647 the next one handed out is -2147483648.
    const std::int32_t id = nextHandlerId_;
    // Past the largest id the count goes on among the negative ones, as a
    // 32-bit counter does, without undefined arithmetic.
    nextHandlerId_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(nextHandlerId_) + 1u);
    return id;
}

void EventManager::addHandler(std::int32_t id, std::shared_ptr<ManagedEventHandler> handler) {
    if (!handler) return;
    // Linear scan: a duplicate id is ignored and the handler passed in is dropped.
    for (const HandlerEntry& entry : handlers_)
        if (entry.id == id) return;
    handlers_.push_back({id, std::move(handler)});
}

void EventManager::afterRemoval() {
    if (handlers_.empty()) nextHandlerId_ = kFirstHandlerId;
}

void EventManager::removeHandlerById(std::int32_t id) {
    std::erase_if(handlers_, [id](const HandlerEntry& entry) { return entry.id == id; });
    afterRemoval();
}

void EventManager::removeHandlersInRange(std::int32_t first, std::int32_t last) {
    // An entry at id 5 goes for the range 3 to 5; with first 6 and last 2 no id passes both tests.
    std::erase_if(handlers_, [first, last](const HandlerEntry& entry) { return first <= entry.id && entry.id <= last; });
    afterRemoval();
}

void EventManager::removeHandler(const ManagedEventHandler* handler) {
    if (!handler) return;
    // Compares by identity, so every entry holding this handler goes, whatever its id.
    std::erase_if(handlers_, [handler](const HandlerEntry& entry) { return entry.handler.get() == handler; });
    afterRemoval();
}

void EventManager::removeAllHandlers() {
    handlers_.clear();
    afterRemoval();
}

std::shared_ptr<ManagedEventHandler> EventManager::findHandler(const ManagedEvent& event) const {
    for (const HandlerEntry& entry : handlers_)
        if (entry.handler->matches(event)) return entry.handler;
    return nullptr;
}

void EventManager::postEvent(std::shared_ptr<ManagedEvent> event) {
    if (!event) return;
    // A stopped loop drops the event; dispatch still runs for events already queued, though it
    // does nothing unless the loop waits.
    if (state_ != kStopped) queueEvent(std::move(event));
    dispatch();
}

void EventManager::queueEvent(std::shared_ptr<ManagedEvent> event) {
    // Reporting before the push means the first event accepted after a run of drops logs that
    // run's length.
    if (queue_.size() < kMaxQueuedEvents) {
        reportDroppedEvents();
        queue_.push_back(std::move(event));
        return;
    }
    // Post-increment: only the drop that starts a run is logged in detail.
    if (droppedEvents_++ != 0) return;
    lumo::log::write(lumo::log::kLevelWarning,
                     u"The scenario's event queue is full (%d events): a %s event (%d, %d, %d, %d, %d, %d) is "
                     u"dropped, and every other until the queue has room.",
                     static_cast<std::int32_t>(kMaxQueuedEvents), event->getTypeName(), event->getParam(0),
                     event->getParam(1), event->getParam(2), event->getParam(3), event->getParam(4),
                     event->getParam(5));
}

void EventManager::clearQueue() {
    queue_.clear();
    reportDroppedEvents();
}

void EventManager::reportDroppedEvents() {
    if (droppedEvents_ == 0) return;
    lumo::log::write(lumo::log::kLevelWarning, u"%d events were dropped while the scenario's event queue was full.",
                     static_cast<std::int32_t>(droppedEvents_));
    droppedEvents_ = 0;
}

void EventManager::dispatch() {
    // While a record loads nothing runs; the restored loop command calls dispatch afterwards.
    if (loading_) return;
    // setState(kRunning) ends this loop, so each call starts at most one handler.
    while (!queue_.empty() && state_ == kWaiting) {
        const std::shared_ptr<ManagedEvent> event = std::move(queue_.front());
        queue_.pop_front();
        // Held for the pass: a handler removed by its count-down still runs once.
        const std::shared_ptr<ManagedEventHandler> handler = findHandler(*event);
        if (!handler) continue;
        const std::int32_t position = handler->getCodePosition();
        // An event whose handler reports position -1 is consumed without running anything.
        if (position == -1) continue;
        handler->onDispatch(*event);
        if (handler->countDown()) removeHandler(handler.get());
        for (std::size_t i = 0; i < kParameterCount; ++i)
            setIntValue(parameters_[i], event->getParam(static_cast<std::int32_t>(i)));
        // The loop command's start is the return position: the handler's
        // return runs the command again, which ends the handler.
        decoder_.codeReader().pushReturnAndJump(position);
        decoder_.finishCommand(true);
        // The state changes after the jump, so sources told of kRunning see the reader already in
        // the handler.
        setState(kRunning);
    }
}

void EventManager::setState(State state) {
    state_ = state;
    notifyStateChanged();
}

void EventManager::startLoop() {
    stopRequested_ = false;
    // Assigned directly so the sources are told only once, after the queue is emptied.
    state_ = kWaiting;
    clearQueue();
    notifyStateChanged();
}

void EventManager::endHandler() {
    // With a stop requested the queue is dropped and nothing more is dispatched.
    if (stopRequested_) {
        state_ = kStopped;
        clearQueue();
        notifyStateChanged();
        return;
    }
    setState(kWaiting);
    dispatch();
}

void EventManager::requestStop() {
    if (state_ != kStopped) stopRequested_ = true;
}

void EventManager::pauseLoop() {
    // Only a waiting loop pauses; a running handler stays running.
    if (state_ == kWaiting) setState(kPaused);
}

void EventManager::resumeLoop() {
    if (state_ != kPaused) return;
    setState(kWaiting);
    dispatch();
}

void EventManager::abortLoop() {
    if (state_ == kStopped) return;
    state_ = kStopped;
    clearQueue();
    notifyStateChanged();
}

void EventManager::setParameterVariable(std::int32_t index, ystvm::ValueRef ref) {
    // Negative indices and any from 6 up are ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= kParameterCount) return;
    parameters_[static_cast<std::size_t>(index)] = ref;
}

void EventManager::clearParameterVariables() {
    for (ystvm::ValueRef& parameter : parameters_) parameter = ystvm::ValueRef();
}

void EventManager::notifyStateChanged() {
    // A reaction that changes the state ends the walk, so later sources never hear of the older
    // state.
    const State before = state_;
    // A source registered during the walk is met when its name comes later;
    // the map's iterators stay valid through insertions.
    for (auto at = types_.begin(); at != types_.end() && state_ == before; ++at) at->second->onManagerStateChanged();
}

bool EventManager::reset() {
    // abortLoop tells the sources of the stop before the handlers and parameters go; reset always
    // reports success.
    abortLoop();
    stopRequested_ = false;
    clearQueue();
    removeAllHandlers();
    clearParameterVariables();
    return true;
}

}  // namespace tov
